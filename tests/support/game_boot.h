// Booting the game headless, shared by the game tests and the benchmarks:
// the options of a run on the real assets with no JVM, and an application
// that starts the game on a first scene of the caller's.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/GameApplication.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/view.h"
#include "engine/host/application.h"
#include "engine/host/runtime.h"

namespace test_support {

/// A headless run in `dataDir` on the assets TARVO_ASSETS names (the source
/// tree's when unset), `seed` fixed, without the JVM.
inline engine::RuntimeOptions headlessGameOptions(const std::string& dataDir, uint32_t seed) {
    engine::RuntimeOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    const char* assets = std::getenv("TARVO_ASSETS");
    options.assetsDir = assets != nullptr ? assets : TARVO_SOURCE_ASSETS;
    options.seed = seed;
    options.noJava = true;
    return options;
}

/// The game's information and design resolution, with the scene `makeScene`
/// returns as the first (an empty scene when it returns null).
struct SceneApplication : engine::Application {
    std::function<engine::Scene*()> makeScene;
    engine::AppInfo info() const override { return GameApplication::gameInfo(); }
    bool applicationDidFinishLaunching() override {
        engine::Engine* e = engine::Engine::instance();
        e->view().setDesignResolution(640.0f, 1136.0f, engine::FitPolicy::FixedHeight);
        engine::Scene* scene = makeScene ? makeScene() : nullptr;
        if (scene == nullptr) scene = engine::Scene::create();
        e->runWithScene(scene);
        return true;
    }
};

}  // namespace test_support
