// The browser host over the page's canvas and its WebGL context.
#include "engine/host/web_host.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr double kFastBudgetMs = 12.0;

void onAnimationFrame(void* host) {
    static_cast<WebHost*>(host)->animationFrame();
}

void onFirstFrame(void* host) {
    static_cast<WebHost*>(host)->firstFrame();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* host) {
    static_cast<WebHost*>(host)->setHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebHost::~WebHost() {
    if (game_ != nullptr) {
        emscripten_cancel_main_loop();
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    }
}

Size WebHost::defaultFrameSize(const AppInfo& info) const {
    // The canvas's own box: the page keeps it clear of a notch.
    const int w = EM_ASM_INT({ return Math.round(Module["canvas"].clientWidth || window.innerWidth); });
    const int h = EM_ASM_INT({ return Math.round(Module["canvas"].clientHeight || window.innerHeight); });
    if (w <= 0 || h <= 0) return info.windowFrameSize;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

SDL_Renderer* WebHost::open(Size frame, const ContextAttributes& attributes, const std::string& title) {
    // WebGL through SDL's GLES2 renderer; SDL's software renderer cannot
    // keep up with a page's canvas.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    renderer_ = WindowHost::open(frame, attributes, title);
    return renderer_;
}

void WebHost::animationFrame() {
    framed_ = true;
    if (game_ != nullptr) frame(*game_);
}

void WebHost::firstFrame() {
    // A page opened hidden waits for its animation frames, as before.
    if (!framed_ && EM_ASM_INT({ return document.hidden ? 0 : 1; }) != 0) animationFrame();
}

void WebHost::frame(HostedGame& game) {
    if (done_) return;
    pumpEvents(game);
    const double now = emscripten_get_now();
    bool stepped = false;
    float fraction = 1.0f;
    if (frames_ >= 0) {
        // A run of a number of frames steps as fast as the page allows.
        const double until = now + kFastBudgetMs;
        do {
            if (!stepOne(game)) break;
            stepped = true;
        } while (!done_ && emscripten_get_now() < until);
    } else {
        // The display-rate pacer, as in a window: each animation frame runs
        // the steps that are due and is drawn between the last two.
        const PacerTick tick = pacer_.advance(now / 1000.0);
        for (int i = 0; i < tick.steps; ++i) {
            if (!stepOne(game)) {
                pacer_.reset();  // time held by the page is not owed
                break;
            }
            stepped = true;
        }
        fraction = tick.fraction;
    }
    if (renderer_ != nullptr && (stepped || (frames_ < 0 && steps_ > 0 && !game.inBackground()))) {
        game.drawScene(fraction);
        SDL_RenderPresent(renderer_);
    }
    EM_ASM(
        {
            if (Module["engine_after_frame"]) Module["engine_after_frame"]($0);
        },
        static_cast<double>(steps_));
    if (done_)
        EM_ASM({
            if (Module["engine_done"]) Module["engine_done"]();
        });
}

bool WebHost::stepOne(HostedGame& game) {
    if (frames_ >= 0 && steps_ >= frames_) {
        done_ = true;
        return false;
    }
    const double frame = static_cast<double>(game.engine().getFrameIndex());
    if (EM_ASM_INT({ return !Module["engine_before_step"] || Module["engine_before_step"]($0) ? 1 : 0; }, frame) == 0)
        return false;
    game.stepGame();
    ++steps_;
    if (frames_ >= 0 && steps_ >= frames_) done_ = true;
    return true;
}

void WebHost::setHidden(bool hidden) {
    if (game_ == nullptr || hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        if (!game_->inBackground()) game_->enterBackground();
    } else {
        pacer_.reset();  // the hidden time is not owed
        if (game_->inBackground()) game_->enterForeground();
    }
}

int WebHost::run(HostedGame& game, int64_t frames) {
    game_ = &game;
    frames_ = frames;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &visibilityChanged);
    // A rate of 0 follows the browser's animation frames. The first runs
    // as soon as the start-up has returned, not at the display's next
    // refresh, which may be most of a frame away.
    emscripten_set_main_loop_arg(&onAnimationFrame, this, 0, EM_FALSE);
    emscripten_async_call(&onFirstFrame, this, 0);
    return 0;
}

}  // namespace engine
