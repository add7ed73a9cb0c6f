#include "intro/Scene_Intro.h"

#include "engine/engine.h"
#include "ui/BuildHelpers.h"

engine::Scene* Scene_Intro::createScene() {
    engine::Scene* scene = engine::Scene::create();
    Scene_Intro* layer = Scene_Intro::create();
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

void Scene_Intro::initAllObject() {
    setBackGroundColor(engine::Color3B(238, 243, 250));
    engine::Size win = engine::Engine::instance()->getWinSize();
    addASprite(this, "Background/intro.png", engine::Vec2(win.width / 2.0f, win.height / 2.0f), -1, 0,
               engine::Vec2(0.5f, 0.5f), FIT_NONE);
}
