#include "app/GameApplication.h"

#include <cstring>
#include <limits>

#include "base/LayerAll.h"
#include "base/SettingsKeys.h"
#include "build_info.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/scheduler.h"
#include "engine/core/view.h"
#include "engine/host/run_text.h"
#include "game/Scene_MainGame.h"
#include "intro/Scene_Intro.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/Controls.h"

engine::AppInfo GameApplication::gameInfo() {
    engine::AppInfo info;
    info.title = "Tarvo Leap";
    info.name = "tarvoleap";
    info.version = build_info::kVersion;
    info.appId = build_info::kAppId;
    info.controls = gameControls();
    info.installedContentRoot = build_info::kInstalledContentRoot;
    info.fontFile = "Fonts/ERASDEMI.ttf";
    info.contentMarker = "SpriteBatch/SpriteBatch.plist";  // nothing draws without it
    info.isSettingKey = SettingsKey::isKey;
    info.designSize = engine::Size(640.0f, 1136.0f);
    info.fitPolicy = engine::FitPolicy::FixedHeight;
    info.headlessFrameSize = engine::Size(640.0f, 1136.0f);
    info.windowFrameSize = engine::Size(360.0f, 640.0f);
    return info;
}

void GameApplication::initContextAttributes(engine::ContextAttributes& attributes) {
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Engine* engine = engine::Engine::instance();
    engine::View& view = engine->view();
    const engine::AppInfo info = gameInfo();
    // A view that already has a title was set up by the platform; keep it.
    if (view.getTitle() == nullptr || std::strlen(view.getTitle()) == 0) view.setTitle(info.title.c_str());
    view.setDesignResolution(info.designSize.width, info.designSize.height, info.fitPolicy);
    if (engine::Scene* scene = Scene_Intro::createScene()) engine->runWithScene(scene);

    // The player looks last in each frame, so it sees what the frame did;
    // its taps arrive in the next frame's input, as a finger's would.
    player.reset();
    if (launchFacts().autoplay) {
        player = std::make_unique<AutoPlayer>(launchFacts().seed);
        AutoPlayer* watcher = player.get();
        engine->getScheduler()->scheduleUpdate(watcher, std::numeric_limits<int>::max(), false,
                                               [watcher, engine](float) { watcher->update(*engine); });
    }
    watchText = launchFacts().watchRun;
    if (!watchText.empty()) {
        engine->getScheduler()->scheduleUpdate(&watchText, 0, false, [this](float) { watchWhenMenuIsUp(); });
    }
    return true;
}

void GameApplication::watchWhenMenuIsUp() {
    auto* menu = dynamic_cast<Scene_MainMenu*>(runningLayerAll());
    if (menu == nullptr || !menu->isRunning()) return;
    engine::Engine* engine = engine::Engine::instance();
    engine->getScheduler()->unscheduleUpdate(&watchText);
    engine::RoundRun run;
    const engine::RunError error = engine::decodeRun(watchText, build_info::kVersion, run);
    watchText.clear();
    if (error != engine::RunError::None) {
        // One line, and the player stays on the menu.
        engine::log(engine::LogLevel::Warning, "watch", "%s", engine::runErrorMessage(error));
        if (engine->platform() != nullptr) engine->platform()->messageBox(engine::runErrorMessage(error), "Tarvo Leap");
        return;
    }
    SE_Manager::stopBackgroundMusic();
    menu->replaceScene_Fade(Scene_MainGame::createWatchScene(run, Scene_MainGame::Playback::Watch),
                            engine::Color3B(0, 0, 0), 0.5f);
}

void GameApplication::applicationDidEnterBackground() {
    engine::Engine::instance()->stopLoop();
    SE_Manager::pauseAllSound();
}

void GameApplication::applicationLostController() {
    if (LayerAll* layer = runningLayerAll()) layer->applicationReturned();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Engine::instance()->startLoop();
    SE_Manager::resumeAllSound();
    // A round does not resume under the player's hand: it waits for a tap.
    if (LayerAll* layer = runningLayerAll()) layer->applicationReturned();
}
