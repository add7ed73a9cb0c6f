// A headless run of the game for benchmarks: the real engine on the real
// assets in a scratch data folder, everything the intro loads loaded (the
// sounds, the sprite sheet, the shuriken pool, the text faces), and a first
// scene chosen by the benchmark.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameApplication.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/view.h"
#include "engine/host/runtime.h"
#include "intro/Scene_Intro.h"
#include "support/game_boot.h"

namespace bench {

class HeadlessGame {
public:
    /// Launches with `makeScene` as the first scene and steps one frame.
    HeadlessGame(const std::string& name, uint32_t seed, std::function<engine::Scene*()> makeScene) {
        engine::setLogThreshold(engine::LogLevel::Error);
        dataDir_ = std::filesystem::temp_directory_path() / name;
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
        std::filesystem::create_directories(dataDir_);
        engine::RuntimeOptions options = test_support::headlessGameOptions(dataDir_.string(), seed);
        // No benchmark reaches the network: the remote files are asked of a
        // closed local port, which refuses at once.
        options.adConfigureUrl = "http://127.0.0.1:9/configure.xml";
        options.adUrl = "http://127.0.0.1:9/ad.xml";
        // Everything the intro loads, loaded before the first scene is made.
        app_.makeScene = [make = std::move(makeScene)]() {
            Scene_Intro::loadEverything();
            return make();
        };
        runtime_ = std::make_unique<engine::Runtime>(options, app_.info());
        launched_ = runtime_->launch(app_);
        if (launched_) runtime_->step();
    }
    ~HeadlessGame() {
        runtime_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool launched() const { return launched_; }
    engine::Runtime& runtime() { return *runtime_; }
    void step() { runtime_->step(); }

    /// A tap in design units: the touch begins in one frame and ends in the next.
    void tap(float x, float y) {
        engine::InputDispatcher& input = runtime_->engine().input();
        input.queue(engine::InputDispatcher::EventKind::Began, 1, engine::Vec2(x, y));
        step();
        input.queue(engine::InputDispatcher::EventKind::Ended, 1, engine::Vec2(x, y));
        step();
    }

    /// Queues a touch event for the next step, in design units.
    void touch(engine::InputDispatcher::EventKind kind, int id, float x, float y) {
        runtime_->engine().input().queue(kind, id, engine::Vec2(x, y));
    }
    engine::Engine& engine() { return runtime_->engine(); }

    /// Steps at least `frames` frames and for at least a second of real time,
    /// so that the layer's advertising downloads (answered by a worker thread)
    /// have reported before anything is measured. `frame` runs each frame.
    void settle(int frames, const std::function<void()>& frame) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (int i = 0; i < frames || std::chrono::steady_clock::now() < until; ++i) frame();
    }

private:
    test_support::SceneApplication app_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Runtime> runtime_;
    bool launched_ = false;
};

}  // namespace bench
