// Touches held at once, as an input script with many "down" lines gives
// them: the time to begin N claimed touches and end them all. Each event
// finds its touch by id, so the time grows with N, not with N squared.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

using namespace engine;

void HeldTouches(benchmark::State& state) {
    setLogThreshold(LogLevel::Error);
    EngineConfig config;
    config.seed = 1;
    Engine engine(config);
    Scene* scene = Scene::create();
    engine.runWithScene(scene);
    TouchListener* listener = TouchListener::create();
    listener->onBegan = [](Touch&) { return true; };
    engine.input().addTouchListener(listener, scene);
    engine.stepFrame();
    const int held = static_cast<int>(state.range(0));
    for (auto _ : state) {
        InputDispatcher& input = engine.input();
        for (int id = 1; id <= held; ++id) input.queue(InputDispatcher::EventKind::Began, id, Vec2(100, 200));
        engine.stepFrame();
        for (int id = 1; id <= held; ++id) input.queue(InputDispatcher::EventKind::Ended, id, Vec2(100, 200));
        engine.stepFrame();
    }
    state.SetItemsProcessed(state.iterations() * held * 2);
}
BENCHMARK(HeldTouches)->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
