// The browser's entry point: the page (index.html, page.js) hands over the
// command line its address asks for, and the browser's animation-frame
// callback drives the game; nothing here blocks or owns the thread.
//
// Normal play steps 60 times a second by the page's clock, whatever the
// display's rate (a few steps at most after a stall, then the backlog is
// dropped). With `frames` the page steps as fast as it can until that many
// steps ran and leaves the last picture on the canvas. With `bench` it runs
// that many steps without drawing and reports the rate. Game time waits
// after the first picture until the rest of the assets has arrived.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/trace.h"
#include "engine/host/application.h"

namespace {

constexpr double kStepMs = 1000.0 / 60.0;
constexpr int kMaxStepsPerCallback = 4;  // after a stall the backlog is dropped
constexpr double kFastBudgetMs = 12.0;   // `frames` and `bench` step this long per callback

std::string settingValueJson(const engine::SettingsStore::Value& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
    if (std::holds_alternative<int32_t>(v)) return std::to_string(std::get<int32_t>(v));
    return engine::Trace::quote(std::get<std::string>(v));
}

// The one game of the page.
class WebGame {
public:
    WebGame(const engine::RuntimeOptions& options, int64_t bench)
        : runtime_(options), bench_(bench), frames_(options.frames) {
        engine::Engine& e = runtime_.engine();
        // The page keeps the trace lines (tarvo.trace) whether or not a
        // file was asked for.
        e.trace().captureInMemory(true);
        engine::Engine* enginePtr = &e;
        e.settings().setWriteObserver(
            [this, enginePtr](const std::string& key, const engine::SettingsStore::Value& value) {
                enginePtr->trace().write("set", {key, settingValueJson(value)});
                settingsWritten_ = true;
            });
    }

    bool launch() { return runtime_.launch(app_); }

    void frame(double nowMs) {
        if (finished_) return;
        if (bench_ > 0) {
            benchFrame();
            return;
        }
        if (frames_ >= 0) {
            const double until = nowMs + kFastBudgetMs;
            do {
                if (!stepOnce()) break;
            } while (!finished_ && emscripten_get_now() < until);
        } else {
            if (lastMs_ < 0) lastMs_ = nowMs - kStepMs;
            owedMs_ += nowMs - lastMs_;
            lastMs_ = nowMs;
            if (owedMs_ > kMaxStepsPerCallback * kStepMs) owedMs_ = kStepMs;
            while (owedMs_ >= kStepMs) {
                owedMs_ -= kStepMs;
                if (!stepOnce()) {
                    owedMs_ = 0;
                    break;
                }
            }
        }
        afterSteps();
    }

    void setHidden(bool hidden) {
        if (hidden == hidden_) return;
        hidden_ = hidden;
        if (hidden) {
            runtime_.enterBackground();
        } else {
            lastMs_ = -1;
            runtime_.enterForeground();
        }
    }

    std::string settingsJson() const { return runtime_.settingsJson(); }

private:
    // One game step; false when game time must wait (the assets are still
    // coming) or the run is over.
    bool stepOnce() {
        if (frames_ >= 0 && steps_ >= frames_) {
            finish();
            return false;
        }
        if (steps_ >= 1 && EM_ASM_INT({ return Module["tarvoAssetsReady"] ? 1 : 0; }) == 0) return false;
        runPlatform();
        runtime_.step();
        ++steps_;
        if (steps_ == 1) EM_ASM({ Module["tarvoFirstPicture"](); });
        if (frames_ >= 0 && steps_ >= frames_) finish();
        return true;
    }

    // The platform part's timers count steps; what has come due runs
    // before the step, as work handed to the engine thread does.
    void runPlatform() {
        if (!runtime_.options().noJava) EM_ASM({ Module["tarvoPlatform"].runDue($0); }, static_cast<double>(steps_));
    }

    void benchFrame() {
        if (EM_ASM_INT({ return Module["tarvoAssetsReady"] ? 1 : 0; }) == 0) return;
        const double start = emscripten_get_now();
        const double until = start + kFastBudgetMs * 4;
        // The clock is asked every few steps only: asking costs more than
        // an idle step.
        do {
            for (int i = 0; i < 64 && steps_ < bench_; ++i) {
                runPlatform();
                runtime_.step();
                ++steps_;
            }
        } while (steps_ < bench_ && emscripten_get_now() < until);
        benchMs_ += emscripten_get_now() - start;
        afterSteps();
        if (steps_ >= bench_) {
            EM_ASM({ Module["tarvoBenchDone"]($0); }, static_cast<double>(bench_) * 1000.0 / benchMs_);
            finish();
        }
    }

    void afterSteps() {
        engine::Trace& trace = runtime_.engine().trace();
        for (const std::string& line : trace.lines())
            EM_ASM({ Module["tarvoTraceLine"](UTF8ToString($0)); }, line.c_str());
        trace.clearCaptured();
        EM_ASM({ Module["tarvoFrame"]($0); }, static_cast<double>(steps_));
        if (settingsWritten_) {
            settingsWritten_ = false;
            EM_ASM({ Module["tarvoStore"].sync(); });
        }
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        afterSteps();
        EM_ASM({ Module["tarvoDone"](); });
    }

    engine::Runtime runtime_;
    GameApplication app_;
    int64_t bench_ = 0;
    int64_t frames_ = -1;
    int64_t steps_ = 0;
    double benchMs_ = 0;
    double lastMs_ = -1;
    double owedMs_ = 0;
    bool settingsWritten_ = false;
    bool hidden_ = false;
    bool finished_ = false;
};

WebGame* g_game = nullptr;  // the page's game, alive until the page goes

void animationFrame(void*) {
    if (g_game != nullptr) g_game->frame(emscripten_get_now());
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_set_hidden(int hidden) {
    if (g_game != nullptr) g_game->setHidden(hidden != 0);
}

/// The settings as one JSON object (tarvo.settings()); the page frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tarvo_settings_json() {
    const std::string json = g_game != nullptr ? g_game->settingsJson() : "{}";
    return strdup(json.c_str());
}

int main(int argc, char** argv) {
    // "--bench N" is the page's own; the rest is the desktop's command line.
    std::vector<char*> args;
    int64_t bench = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench") == 0 && i + 1 < argc) {
            bench = std::strtoll(argv[++i], nullptr, 10);
            continue;
        }
        args.push_back(argv[i]);
    }
    engine::RuntimeOptions options;
    std::string error;
    if (!engine::parseCommandLine(static_cast<int>(args.size()), args.data(), options, error)) {
        engine::log(engine::LogLevel::Error, "web", "%s", error.c_str());
        return 2;
    }
    if (bench > 0) options.headless = true;  // stepping only, nothing drawn
    static WebGame game(options, bench);
    g_game = &game;
    if (!game.launch()) {
        engine::log(engine::LogLevel::Error, "web", "the application did not launch");
        return 1;
    }
    // A frame rate of 0 follows the browser's animation frames.
    emscripten_set_main_loop_arg(&animationFrame, nullptr, 0, 0);
    return 0;
}
