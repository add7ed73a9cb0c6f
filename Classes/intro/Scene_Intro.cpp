#include "intro/Scene_Intro.h"

#include "base/SettingsKeys.h"
#include "bridge/AdNetworks.h"
#include "bridge/AdRequests.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "engine/media/sprite_frame_cache.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/BuildHelpers.h"

namespace {

constexpr int kLoadingSteps = 2;
/// How close the intro picture may come to the window's sides.
constexpr float kPictureMargin = 8.0f;

}  // namespace

engine::Scene* Scene_Intro::createScene() {
    engine::Scene* scene = engine::Scene::create();
    Scene_Intro* layer = Scene_Intro::create();
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

void Scene_Intro::getDefaultVariable() {
    loadingDoneCount = 0;
}

void Scene_Intro::initAllObject() {
    setBackGroundColor(engine::Color3B(238, 243, 250));
    engine::Size win = engine::Engine::instance()->getWinSize();
    engine::Sprite* picture =
        addASprite(this, "Background/intro.png", engine::Vec2(win.width / 2.0f, win.height / 2.0f), -1, 0,
                   engine::Vec2(0.5f, 0.5f), FIT_NONE);
    // The picture holds the title: on a narrow window it shrinks to fit.
    if (picture != nullptr) {
        const float k = fitScale(picture->getContentSize().width, win.width - 2.0f * kPictureMargin);
        if (k < 1.0f) picture->setScale(k);
    }
}

void Scene_Intro::customTransitionDidFinish() {
    scheduleOnce([this](float) { loadingStep(); }, 0.5f, "loading");
}

void Scene_Intro::loadingStep() {
    engine::SettingsStore& settings = engine::Engine::instance()->settings();
    const std::string firstRunMark = SettingsKey::setupTime(0);
    if (!settings.getBool(firstRunMark)) {
        settings.setBool(firstRunMark, true);
        settings.setBool(SettingsKey::Sound, true);
        settings.setBool(SettingsKey::BGM, true);
        settings.setBool(SettingsKey::Effect, true);
        settings.setBool(SettingsKey::heroUnlock(0), true);
    }

    // Both run at the layer's next action step, before any timer set here.
    if (engine::Action* resources = engine::CallBack::create([this] { resourceStep(); })) runAction(resources);
    if (engine::Action* ads = engine::CallBack::create([this] { adStep(); })) runAction(ads);

    scheduleOnce([this](float) { checkSceneChange(); }, 2.0f, "replaceScene");
}

void Scene_Intro::resourceStep() {
    SE_Manager::preloadAllSound();
    engine::Engine* engine = engine::Engine::instance();
    if (engine->spriteFrames() != nullptr)
        engine->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
    ++loadingDoneCount;
}

void Scene_Intro::adStep() {
    engine::SettingsStore& settings = engine::Engine::instance()->settings();
    // Every network the scenes name, in the table's order, with its stored id
    // (empty ones too).
    for (const AdNetwork& network : adNetworks()) {
        if (network.type != kNoAdType)
            perform_Generate_Ad(static_cast<AD_TYPE>(network.type), settings.getString(network.settingsKey));
    }
    ++loadingDoneCount;
}

void Scene_Intro::checkSceneChange() {
    if (loadingDoneCount >= kLoadingSteps) {
        changeScene();
        return;
    }
    schedule(
        [this](float) {
            if (loadingDoneCount < kLoadingSteps) return;
            unschedule("replaceScene2");
            changeScene();
        },
        0.0f, "replaceScene2");
}

void Scene_Intro::changeScene() {
    replaceScene_Fade(Scene_MainMenu::createScene(), engine::Color3B(0, 0, 0), 0.5f);
}
