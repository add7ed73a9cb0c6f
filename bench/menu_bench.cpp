// Frames of the live main menu with the coin-offer dialog open. Every frame
// rewrites the nine status lines (row 8 asks the Java side); a line whose text
// does not change must cost no new texture. Reports the time per frame, the
// simulated frames per second and the heap allocations per frame, once with
// the flags steady and once with a flag flipping every frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "bridge/AdCallbacks.h"
#include "headless_game.h"
#include "menu/Scene_MainMenu.h"

namespace {

// The menu with its coin-offer dialog open.
class OpenDialog {
public:
    OpenDialog() : game_("tarvo-menu-bench", 5489u, [] { return Scene_MainMenu::createScene(); }) {
        if (!game_.launched()) return;
        menu_ = Scene_MainMenu::getInstance();
        game_.tap(460.0f, 550.0f);  // More Gold+ on the main panel
        game_.settle(120, [this] { frame(); });
    }
    bool ok() const { return menu_ != nullptr && menu_->isGunPanelShown(); }
    void frame() { game_.step(); }

private:
    bench::HeadlessGame game_;
    Scene_MainMenu* menu_ = nullptr;
};

void measure(benchmark::State& state, bool flipFlag) {
    OpenDialog dialog;
    if (!dialog.ok()) {
        state.SkipWithError("the offer dialog did not open");
        return;
    }
    bool flag = false;
    bench::startCountingAllocations();
    for (auto _ : state) {
        if (flipFlag) {
            flag = !flag;
            g_is_offer_wall_Tapjoy_init_success = flag;
        }
        dialog.frame();
    }
    const size_t allocations = bench::stopCountingAllocations();
    g_is_offer_wall_Tapjoy_init_success = false;
    const double frames = static_cast<double>(state.iterations());
    state.counters["sim_fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_OfferDialogFrame_Steady(benchmark::State& state) {
    measure(state, false);
}
void BM_OfferDialogFrame_OneLineChanging(benchmark::State& state) {
    measure(state, true);
}
BENCHMARK(BM_OfferDialogFrame_Steady)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_OfferDialogFrame_OneLineChanging)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
