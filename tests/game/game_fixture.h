// The shared fixture of the game tests: a real headless runtime on the real
// assets, in a fresh temporary data directory, seed fixed, no JVM, the trace
// kept in memory. A test either launches the whole game (launchGame) or runs
// a first scene of its own (launchWithScene), then steps frames and injects
// input in design units (origin bottom left).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/ref_counted.h"
#include "engine/core/scene.h"
#include "engine/core/settings_store.h"
#include "engine/core/view.h"
#include "engine/host/runtime.h"
#include "sound/SE_Manager.h"
#include "support/game_boot.h"
#include "support/temp_dir.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogThreshold(engine::LogLevel::Error);
        dataDir_ = std::make_unique<test_support::TempDir>("tarvo-game");
        ASSERT_FALSE(dataDir_->path().empty());

        options_ = test_support::headlessGameOptions(dataDir_->path(), 12345u);

        // The sound manager's state is process-wide; every test starts from
        // the values a fresh process has.
        id_BG_Music = -99999;
        vol_BG = 0.0f;
        vol_Effect = 0.0f;
        v_Effect.clear();
    }

    void TearDown() override {
        // What the test made outside a frame goes as a frame's end would
        // take it, while the engine is still there.
        engine::AutoreleasePool::drain();
        runtime_.reset();
        dataDir_.reset();
    }

    /// Options of the run; change them before launching.
    engine::RuntimeOptions& options() { return options_; }
    const std::string& dataDir() const { return dataDir_->path(); }

    /// Boots the runtime and launches the game as the executable does.
    void launchGame() { launch(gameApp_); }

    /// Boots the runtime with the game's design resolution and runs the scene
    /// that `makeScene` returns (an empty scene when it returns null).
    void launchWithScene(std::function<engine::Scene*()> makeScene) {
        sceneApp_.makeScene = std::move(makeScene);
        launch(sceneApp_);
    }

    engine::Runtime& runtime() { return *runtime_; }
    engine::Engine& engine() { return runtime_->engine(); }
    engine::SettingsStore& settings() { return engine().settings(); }
    engine::Scene* runningScene() { return engine().getRunningScene(); }

    /// Advances `frames` frames of exactly 1/60 s.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime_->step();
            for (const Pending& p : afterStep_) engine().input().queue(p.kind, p.id, p.location);
            afterStep_.clear();
        }
    }

    /// A tap: the touch begins in the next frame and ends in the one after.
    void tapAt(float x, float y) {
        int id = nextTouchId_++;
        engine().input().queue(engine::InputDispatcher::EventKind::Began, id, engine::Vec2(x, y));
        afterStep_.push_back({engine::InputDispatcher::EventKind::Ended, id, engine::Vec2(x, y)});
    }
    /// Single touch events, delivered in the next frame.
    void touchDown(int id, float x, float y) { queue(engine::InputDispatcher::EventKind::Began, id, x, y); }
    void touchMove(int id, float x, float y) { queue(engine::InputDispatcher::EventKind::Moved, id, x, y); }
    void touchUp(int id, float x, float y) { queue(engine::InputDispatcher::EventKind::Ended, id, x, y); }
    void touchCancel(int id, float x, float y) { queue(engine::InputDispatcher::EventKind::Cancelled, id, x, y); }
    /// The back key pressed and released, delivered in the next frame.
    void back() {
        engine().input().queue(engine::InputDispatcher::EventKind::KeyPressed, 0, engine::Vec2(),
                               engine::KeyCode::Back);
        engine().input().queue(engine::InputDispatcher::EventKind::KeyReleased, 0, engine::Vec2(),
                               engine::KeyCode::Back);
    }

    const std::vector<std::string>& traceLines() { return engine().trace().lines(); }
    /// Trace lines that contain `text`, in order.
    std::vector<std::string> traceMatching(const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& line : traceLines()) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    bool screenshot(const std::string& pngPath) { return runtime_->screenshot(pngPath); }

private:
    struct Pending {
        engine::InputDispatcher::EventKind kind;
        int id;
        engine::Vec2 location;
    };

    void launch(engine::Application& app) {
        // One engine at a time: a second launch in a test is a later start
        // of the app on the same data directory.
        runtime_.reset();
        runtime_ = std::make_unique<engine::Runtime>(options_, app.info());
        engine().trace().captureInMemory(true);
        ASSERT_TRUE(runtime_->launch(app));
    }
    void queue(engine::InputDispatcher::EventKind kind, int id, float x, float y) {
        engine().input().queue(kind, id, engine::Vec2(x, y));
    }

    engine::RuntimeOptions options_;
    std::unique_ptr<test_support::TempDir> dataDir_;  // removed after the runtime
    GameApplication gameApp_;
    test_support::SceneApplication sceneApp_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::vector<Pending> afterStep_;
    int nextTouchId_ = 100;
};
