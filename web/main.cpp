// The browser's entry point: the page (index.html, page.js) hands over the
// command line its address asks for; the browser host then runs the game
// from the page's animation frames, and this file connects the run to the
// page: the trace lines (with `--trace-lines`, the page's tarvo.trace), the
// settings' sync to IndexedDB after each frame that wrote, and the bench
// (`--bench N`: N steps without drawing, as fast as the page allows,
// reported as steps per second). Both options are the page's own.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/trace.h"
#include "engine/host/runtime.h"

namespace {

constexpr double kBenchBudgetMs = 50.0;  // stepping per animation frame in a bench

std::string settingValueJson(const engine::SettingsStore::Value& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
    if (std::holds_alternative<int32_t>(v)) return std::to_string(std::get<int32_t>(v));
    return engine::Trace::quote(std::get<std::string>(v));
}

// The page's one game.
class WebGame {
public:
    WebGame(const engine::RuntimeOptions& options, int64_t bench, bool traceLines)
        : runtime_(options, app_.info()), bench_(bench) {
        engine::Engine& e = runtime_.engine();
        // The page's tarvo.trace, when asked for.
        e.trace().captureInMemory(traceLines);
        engine::Engine* enginePtr = &e;
        e.settings().setWriteObserver(
            [this, enginePtr](const std::string& key, const engine::SettingsStore::Value& value) {
                enginePtr->trace().write("set", {key, settingValueJson(value)});
                settingsWritten_ = true;
            });
    }

    /// Launches the game and hands its frames to the browser.
    int start() {
        if (bench_ <= 0) return runtime_.run(app_);
        if (!runtime_.launch(app_)) return 1;
        emscripten_set_main_loop_arg(&WebGame::benchFrame, this, 0, EM_FALSE);
        return 0;
    }

    /// After each animation frame: the new trace lines to the page, and one
    /// sync when the frame wrote settings.
    void afterFrame() {
        engine::Trace& trace = runtime_.engine().trace();
        for (const std::string& line : trace.lines())
            EM_ASM({ Module["tarvoTraceLine"](UTF8ToString($0)); }, line.c_str());
        trace.clearCaptured();
        if (settingsWritten_) {
            settingsWritten_ = false;
            EM_ASM({ Module["tarvoStore"].sync(); });
        }
    }

    std::string settingsJson() const { return runtime_.settingsJson(); }

private:
    static void benchFrame(void* self) { static_cast<WebGame*>(self)->benchFrame(); }

    void benchFrame() {
        if (steps_ >= bench_) return;
        if (EM_ASM_INT({ return Module["tarvoAssetsReady"] ? 1 : 0; }) == 0) return;
        const bool platform = !runtime_.options().noJava;
        const double start = emscripten_get_now();
        const double until = start + kBenchBudgetMs;
        // The clock is asked every few steps only: asking costs more than an
        // idle step.
        do {
            for (int i = 0; i < 64 && steps_ < bench_; ++i) {
                if (platform) EM_ASM({ Module["tarvoPlatform"].runDue($0); }, static_cast<double>(steps_));
                runtime_.step();
                ++steps_;
            }
        } while (steps_ < bench_ && emscripten_get_now() < until);
        benchMs_ += emscripten_get_now() - start;
        afterFrame();
        EM_ASM({ Module["tarvoAfterFrame"]($0); }, static_cast<double>(steps_));
        if (steps_ >= bench_) {
            EM_ASM({ Module["tarvoBenchDone"]($0); }, static_cast<double>(bench_) * 1000.0 / benchMs_);
            emscripten_cancel_main_loop();
        }
    }

    GameApplication app_;
    engine::Runtime runtime_;
    int64_t bench_ = 0;
    int64_t steps_ = 0;
    double benchMs_ = 0;
    bool settingsWritten_ = false;
};

WebGame* g_game = nullptr;  // the page's game, alive until the page goes

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_after_frame() {
    if (g_game != nullptr) g_game->afterFrame();
}

/// The settings as one JSON object (tarvo.settings()); the page frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tarvo_settings_json() {
    const std::string json = g_game != nullptr ? g_game->settingsJson() : "{}";
    return strdup(json.c_str());
}

int main(int argc, char** argv) {
    // "--bench N" and "--trace-lines" are the page's own; the rest is the
    // desktop's command line.
    std::vector<char*> args;
    int64_t bench = 0;
    bool traceLines = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench") == 0 && i + 1 < argc) {
            bench = std::strtoll(argv[++i], nullptr, 10);
            continue;
        }
        if (std::strcmp(argv[i], "--trace-lines") == 0) {
            traceLines = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    engine::RuntimeOptions options;
    int status = 0;
    if (!engine::readCommandLine(static_cast<int>(args.size()), args.data(), GameApplication::gameInfo(), options,
                                 status))
        return status;
    if (bench > 0) options.headless = true;  // stepping only, nothing drawn
    static WebGame game(options, bench, traceLines);
    g_game = &game;
    return game.start();
}
