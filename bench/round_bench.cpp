// Frames of a busy round: the game scene live, the hero running and testing
// contact every frame, about ten shurikens bouncing, spawning and leaving
// through the pool. Reports the time per frame, the simulated frames per
// second and the heap allocations per frame once the pool is warm.
#include <benchmark/benchmark.h>

#include <optional>

#include "alloc_counter.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "headless_game.h"

namespace {

constexpr size_t kBusy = 10;

// One round in play.
class BusyRound {
public:
    BusyRound() {
        game_.emplace("tarvo-round-bench", 2024u, [] { return Scene_MainGame::createScene(); });
        if (!game_->launched()) return;
        layer_ = Scene_MainGame::getInstance();

        // The starting tap, then the hero runs below the band: it keeps
        // testing every shuriken each frame but is never hit.
        game_->tap(480.0f, 568.0f);
        layer_->hero->setPositionY(50.0f);

        // Ten seconds of play warm the pool and every container.
        game_->settle(600, [this] { frame(); });
    }
    ~BusyRound() {
        game_.reset();  // the engine first: its scenes hand their shurikens back
        Object_Pool<Shuriken>::clearPool();
    }

    bool ok() const { return layer_ != nullptr && layer_->isStarted && !layer_->isGameOver; }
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
        game_->step();
    }

private:
    std::optional<bench::HeadlessGame> game_;
    Scene_MainGame* layer_ = nullptr;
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
