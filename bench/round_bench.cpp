// Frames of a busy round: the game scene live, the hero running and testing
// contact every frame, about ten shurikens bouncing, spawning and leaving
// through the pool. Reports the time per frame, the simulated frames per
// second and the heap allocations per frame once the pool is warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "alloc_counter.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sprite_frame_cache.h"
#include "engine/view.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"

namespace {

constexpr size_t kBusy = 10;

struct RoundApp : engine::Application {
    bool applicationDidFinishLaunching() override {
        engine::Engine* e = engine::Engine::instance();
        e->view().setDesignResolution(640.0f, 1136.0f, engine::FitPolicy::FixedHeight);
        e->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
        e->runWithScene(Scene_MainGame::createScene());
        return true;
    }
};

// A headless run of one round in a temporary data directory.
class BusyRound {
public:
    BusyRound() {
        engine::setLogThreshold(engine::LogLevel::Error);
        dataDir_ = std::filesystem::temp_directory_path() / "tarvo-round-bench";
        std::filesystem::create_directories(dataDir_);
        engine::RuntimeOptions options;
        options.headless = true;
        options.dataDir = dataDir_.string();
        const char* assets = std::getenv("TARVO_ASSETS");
        options.assetsDir = assets != nullptr ? assets : TARVO_SOURCE_ASSETS;
        options.seed = 2024u;
        options.noJava = true;
        runtime_ = std::make_unique<engine::Runtime>(options);
        ok_ = runtime_->launch(app_);
        if (!ok_) return;
        runtime_->step();
        layer_ = Scene_MainGame::getInstance();

        // The starting tap, then the hero runs below the band: it keeps
        // testing every shuriken each frame but is never hit.
        engine::InputDispatcher& input = runtime_->engine().input();
        input.queue(engine::InputDispatcher::EventKind::Began, 1, engine::Vec2(480.0f, 568.0f));
        runtime_->step();
        input.queue(engine::InputDispatcher::EventKind::Ended, 1, engine::Vec2(480.0f, 568.0f));
        runtime_->step();
        layer_->hero->setPositionY(50.0f);

        // Ten seconds of play warm the pool and every container; the play
        // goes on for a second of real time so that the layer's advertising
        // downloads (started when it became live, answered by a worker) have
        // reported before anything is measured.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (int i = 0; i < 600 || std::chrono::steady_clock::now() < until; ++i) frame();
    }
    ~BusyRound() {
        runtime_.reset();
        Object_Pool<Shuriken>::clearPool();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    bool ok() const { return ok_ && layer_ != nullptr && layer_->isStarted && !layer_->isGameOver; }
    size_t active() const { return layer_->shurikens.size(); }

    /// One frame, with the band topped up to ten shurikens the way the
    /// spawner brings them in.
    void frame() {
        while (layer_->shurikens.size() < kBusy) {
            Shuriken* s = Object_Pool<Shuriken>::addAChildFromPool(layer_, 0);
            if (s == nullptr) break;
            layer_->shurikens.pushBack(s);
            s->setup();
        }
        runtime_->step();
    }

private:
    RoundApp app_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Runtime> runtime_;
    Scene_MainGame* layer_ = nullptr;
    bool ok_ = false;
};

void BM_BusyRoundFrame(benchmark::State& state) {
    BusyRound round;
    if (!round.ok()) {
        state.SkipWithError("the round did not start");
        return;
    }
    size_t activeSum = 0;
    bench::startCountingAllocations();
    for (auto _ : state) {
        round.frame();
        activeSum += round.active();
    }
    const size_t allocations = bench::stopCountingAllocations();
    const double frames = static_cast<double>(state.iterations());
    state.counters["sim_fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["active_shurikens"] = static_cast<double>(activeSum) / frames;
    if (!round.ok()) state.SkipWithError("the round ended during the run");
}
BENCHMARK(BM_BusyRoundFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
