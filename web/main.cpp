// The browser's entry point: the page (index.html, page.js) hands over the
// command line its address asks for; the browser host then runs the game
// from the page's animation frames, and this file connects the run to the
// page: the trace lines (with `--trace-lines`, the page's tarvo.trace), the
// settings' sync to IndexedDB after each frame that wrote, and the bench
// (`--bench N`: N steps without drawing, as fast as the page allows,
// reported as steps per second). Both options are the page's own. A bad
// argument stops the run before it starts, with the desktop's one-line
// message handed to the page to show.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/settings_store.h"
#include "engine/core/trace.h"
#include "engine/host/command_line.h"
#include "engine/host/runtime.h"
#include "engine/media/audio_sdl.h"
#include "game/Scene_MainGame.h"
#include "menu/Scene_MainMenu.h"

namespace {

constexpr double kBenchBudgetMs = 50.0;         // stepping per animation frame in a bench
constexpr int64_t kBenchMaxSteps = 1000000000;  // about six months of game time
// Steps between two looks at the clock in a bench: a look costs about as
// much as a step, and 1,024 steps take a millisecond or so.
constexpr int kBenchStepsPerLook = 1024;
constexpr double kNeverDue = std::numeric_limits<double>::infinity();

/// Ends the page's run before it starts: the message on standard error (as
/// on the desktop) and on the page.
int stopWith(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    EM_ASM({ Module["tarvoStopped"](UTF8ToString($0)); }, message.c_str());
    return 2;
}

/// A bench's number of steps: a whole number from 1 to kBenchMaxSteps, or 0.
int64_t benchSteps(const char* text) {
    int64_t n = 0;
    if (text == nullptr || *text == '\0') return 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 0;
        n = n * 10 + (*c - '0');
        if (n > kBenchMaxSteps) return 0;
    }
    return n;
}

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

    /// What the back key closes on the screen now: nothing on the menu
    /// itself (there back leaves the page), a panel, or the round.
    enum class Screen { Menu = 0, Panel = 1, Round = 2 };
    Screen screen() {
        engine::Scene* scene = runtime_.engine().getRunningScene();
        engine::Node* layer = scene != nullptr ? scene->getChildByTag(9999) : nullptr;
        if (dynamic_cast<Scene_MainGame*>(layer) != nullptr) return Screen::Round;
        if (auto* menu = dynamic_cast<Scene_MainMenu*>(layer))
            return menu->isGunPanelShown() || menu->isHeroPanelShown() ? Screen::Panel : Screen::Menu;
        return Screen::Menu;
    }

    /// The page's back gesture: the game's back key.
    void back() {
        engine::InputDispatcher& input = runtime_.engine().input();
        input.queue(engine::InputDispatcher::EventKind::KeyPressed, 0, engine::Vec2(), engine::KeyCode::Back);
        input.queue(engine::InputDispatcher::EventKind::KeyReleased, 0, engine::Vec2(), engine::KeyCode::Back);
    }

    /// After each animation frame: the new trace lines to the page, one
    /// sync when the frame wrote settings, and the screen when it changed.
    void afterFrame() {
        engine::Trace& trace = runtime_.engine().trace();
        for (const std::string& line : trace.lines())
            EM_ASM({ Module["tarvoTraceLine"](UTF8ToString($0)); }, line.c_str());
        trace.clearCaptured();
        if (settingsWritten_) {
            settingsWritten_ = false;
            EM_ASM({ Module["tarvoStore"].sync(); });
        }
        if (bench_ > 0) return;
        // A track the game started before it arrived is fetched next.
        if (engine::SdlAudio* audio = sdlAudio()) {
            if (!audio->awaitedTrack().empty() && audio->awaitedTrack() != wanted_) {
                wanted_ = audio->awaitedTrack();
                EM_ASM({ Module["tarvoWants"](UTF8ToString($0)); }, wanted_.c_str());
            }
        }
        const Screen now = screen();
        if (now != screen_) {
            screen_ = now;
            EM_ASM({ Module["tarvoScreen"]($0); }, static_cast<int>(now));
        }
    }

    std::string settingsJson() const { return runtime_.settingsJson(); }

    /// A file the page fetched behind the first screens has landed: a track
    /// that waits for it starts.
    void contentArrived(const std::string& path) {
        if (engine::SdlAudio* audio = sdlAudio()) audio->contentArrived(path);
    }

    /// The platform part has something due at game step `step`.
    void platformDue(double step) {
        if (step < nextDue_) nextDue_ = step;
    }
    /// Runs the platform part's reports due by `step`; the page calls into
    /// it only when one is due, so an idle step costs no call.
    void runPlatform(double step) {
        step_ = step;
        if (step < nextDue_) return;
        nextDue_ = kNeverDue;
        const double next = EM_ASM_DOUBLE({ return Module["tarvoPlatform"].runDue($0); }, step);
        platformDue(next);
    }
    /// The game step the platform part's calls come during.
    double platformStep() const { return step_; }

private:
    engine::SdlAudio* sdlAudio() { return dynamic_cast<engine::SdlAudio*>(runtime_.engine().audio()); }

    static void benchFrame(void* self) { static_cast<WebGame*>(self)->benchFrame(); }

    void benchFrame() {
        if (steps_ >= bench_) return;
        if (EM_ASM_INT({ return Module["tarvoAssetsReady"] && !window["tarvoImages"].pending ? 1 : 0; }) == 0) return;
        const bool platform = !runtime_.options().noJava;
        const double start = emscripten_get_now();
        const double until = start + kBenchBudgetMs;
        // The clock is asked every kBenchStepsPerLook steps only.
        do {
            for (int i = 0; i < kBenchStepsPerLook && steps_ < bench_; ++i) {
                if (platform) runPlatform(static_cast<double>(steps_));
                runtime_.step();
                ++steps_;
            }
        } while (steps_ < bench_ && emscripten_get_now() < until);
        benchMs_ += emscripten_get_now() - start;
        afterFrame();
        EM_ASM({ Module["engine_after_frame"]($0); }, static_cast<double>(steps_));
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
    Screen screen_ = Screen::Menu;
    std::string wanted_;  // the last track asked of the page
    double nextDue_ = 0;  // the platform part's next report, in game steps
    double step_ = 0;     // the step being run (the last one asked about)
};

WebGame* g_game = nullptr;  // the page's game, alive until the page goes

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_after_frame() {
    if (g_game != nullptr) g_game->afterFrame();
}

/// The page's back gesture.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_back() {
    if (g_game != nullptr) g_game->back();
}

/// The page's platform part queued a report for game step `step`.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_platform_due(double step) {
    if (g_game != nullptr) g_game->platformDue(step);
}

/// Before game step `step` of a played run: the platform part's due reports.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_platform_step(double step) {
    if (g_game != nullptr) g_game->runPlatform(step);
}

/// The page wrote the content file `path` (relative to the content root).
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_content_arrived(const char* path) {
    if (g_game != nullptr && path != nullptr) g_game->contentArrived(path);
}

/// The game step now running, for the platform part's timers.
extern "C" EMSCRIPTEN_KEEPALIVE double tarvo_platform_now() {
    return g_game != nullptr ? g_game->platformStep() : 0;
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
        if (std::strcmp(argv[i], "--bench") == 0) {
            const char* value = i + 1 < argc ? argv[++i] : "";
            bench = benchSteps(value);
            if (bench == 0)
                return stopWith(GameApplication::gameInfo().name + ": bad value for --bench: \"" + value +
                                "\" (a whole number from 1 to " + std::to_string(kBenchMaxSteps) + ")");
            continue;
        }
        if (std::strcmp(argv[i], "--trace-lines") == 0) {
            traceLines = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    engine::RuntimeOptions options;
    std::string error;
    if (!engine::parseCommandLine(static_cast<int>(args.size()), args.data(), options, error))
        return stopWith(GameApplication::gameInfo().name + ": " + error);
    engine::setLogThreshold(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (bench > 0) options.headless = true;  // stepping only, nothing drawn
    static WebGame game(options, bench, traceLines);
    g_game = &game;
    return game.start();
}
