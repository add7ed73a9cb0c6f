// The cost of changing a label's text: an outlined label at the score's size
// (60, with the 3-pixel outline of the menu's balance) gets a new 10-character text
// every iteration, the way the score changes on every coin. Goal: at most
// 5 us and no allocation per change.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "alloc_counter.h"
#include "engine/core/scene.h"
#include "engine/media/label.h"
#include "headless_game.h"

namespace {

void BM_LabelSetString(benchmark::State& state) {
    engine::Label* label = nullptr;
    bench::HeadlessGame game("tarvo-text-bench", 7u, [&label] {
        engine::Scene* scene = engine::Scene::create();
        engine::FontDefinition d;
        d.fontFile = "Fonts/ERASDEMI.ttf";
        d.fontSize = 60;
        d.outline = true;
        d.outlineWidth = 3;
        label = engine::Label::createWithDefinition("0", d);
        if (scene != nullptr && label != nullptr) scene->addChild(label);
        return scene;
    });
    if (!game.launched() || label == nullptr) {
        state.SkipWithError("no label");
        return;
    }
    // Ten characters, all different from the last text: digits and the
    // letters a score line might show, so the atlas has seen them all once.
    char text[11] = {};
    unsigned n = 1234567890u;
    auto next = [&] {
        ++n;
        std::snprintf(text, sizeof text, "%010u", n);
        return text;
    };
    for (int i = 0; i < 100; ++i) label->setString(next());
    bench::startCountingAllocations();
    for (auto _ : state) {
        label->setString(next());
        benchmark::DoNotOptimize(label->getContentSize());
    }
    const size_t allocations = bench::stopCountingAllocations();
    state.counters["allocs_per_change"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel("goal <= 5 us");
}
BENCHMARK(BM_LabelSetString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
