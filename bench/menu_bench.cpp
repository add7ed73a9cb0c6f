// Frames of the live main menu with the coin-offer dialog open. Every frame
// rewrites the nine status lines (row 8 asks the Java side); a line whose text
// does not change must cost no new texture. Reports the time per frame, the
// simulated frames per second and the heap allocations per frame, once with
// the flags steady and once with a flag flipping every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bridge/AdCallbacks.h"
#include "alloc_counter.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sprite_frame_cache.h"
#include "engine/view.h"
#include "menu/Scene_MainMenu.h"

namespace {

struct MenuApp : engine::Application {
    bool applicationDidFinishLaunching() override {
        engine::Engine* e = engine::Engine::instance();
        e->view().setDesignResolution(640.0f, 1136.0f, engine::FitPolicy::FixedHeight);
        e->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
        e->runWithScene(Scene_MainMenu::createScene());
        return true;
    }
};

// A headless run of the menu in a temporary data directory, dialog open.
class OpenDialog {
public:
    OpenDialog() {
        engine::setLogThreshold(engine::LogLevel::Error);
        dataDir_ = std::filesystem::temp_directory_path() / "tarvo-menu-bench";
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::RuntimeOptions options;
        options.headless = true;
        options.dataDir = dataDir_.string();
        const char* assets = std::getenv("TARVO_ASSETS");
        options.assetsDir = assets != nullptr ? assets : TARVO_SOURCE_ASSETS;
        options.noJava = true;
        runtime_ = std::make_unique<engine::Runtime>(options);
        if (!runtime_->launch(app_)) return;
        runtime_->step();
        menu_ = Scene_MainMenu::getInstance();
        // More Gold+ on the main panel.
        engine::InputDispatcher& input = runtime_->engine().input();
        input.queue(engine::InputDispatcher::EventKind::Began, 1, engine::Vec2(460.0f, 550.0f));
        runtime_->step();
        input.queue(engine::InputDispatcher::EventKind::Ended, 1, engine::Vec2(460.0f, 550.0f));
        runtime_->step();
        // Let the layer's advertising downloads report before measuring.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (int i = 0; i < 120 || std::chrono::steady_clock::now() < until; ++i) runtime_->step();
    }
    ~OpenDialog() {
        runtime_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    bool ok() const { return menu_ != nullptr && menu_->isGunPanelShown(); }
    void frame() { runtime_->step(); }

private:
    MenuApp app_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Runtime> runtime_;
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
