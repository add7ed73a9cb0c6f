// The first scene: a still picture on a light background.
#pragma once

#include "base/LayerAll.h"

class Scene_Intro : public LayerAll {
public:
    /// A new scene holding one intro layer (autoreleased).
    static engine::Scene* createScene();
    static Scene_Intro* create() { return engine::create<Scene_Intro>(); }

    /// The back key is ignored during the intro.
    void BackButtonClick() override {}
    void initAllObject() override;
};
