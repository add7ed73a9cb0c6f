// The window host over an SDL window and its renderer.
#include "engine/host/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/view.h"

namespace engine {

namespace {

// Presents this close together are not waiting for any display (a driver
// that ignores vsync, a virtual screen); after this many in a row the host
// paces by the clock instead.
constexpr double kQuickPresent = 0.002;
constexpr int kQuickPresentsToDistrust = 30;
// The longest wait for an event in the background; events end it sooner.
constexpr int kBackgroundWaitMs = 250;

KeyCode keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_RETURN:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return KeyCode::Unknown;
    }
}

}  // namespace

WindowHost::~WindowHost() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

uint32_t WindowHost::sdlSubsystems() const {
    return SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

SDL_Renderer* WindowHost::open(Size frame, const ContextAttributes& attributes, const std::string& title) {
    if (renderer_ != nullptr) return renderer_;
    frame_ = frame;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
    const int w = static_cast<int>(frame.width);
    const int h = static_cast<int>(frame.height);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return nullptr;
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        log(LogLevel::Warning, "runtime", "no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    // Letter-boxed to the frame's aspect whatever the window's size.
    if (renderer_ != nullptr) SDL_RenderSetLogicalSize(renderer_, w, h);
    SDL_RendererInfo info;
    vsyncPaced_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                  (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer_;
}

void WindowHost::setTitle(const std::string& title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

Vec2 WindowHost::windowToDesign(HostedGame& game, float wx, float wy) const {
    float lx = wx, ly = wy;
    if (renderer_ != nullptr)
        SDL_RenderWindowToLogical(renderer_, static_cast<int>(wx), static_cast<int>(wy), &lx, &ly);
    return game.engine().view().pixelToDesign(Vec2(lx, ly));
}

void WindowHost::pumpEvents(HostedGame& game) {
    InputDispatcher& input = game.engine().input();
    const View& view = game.engine().view();
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches come as finger events; SDL's mouse copies of them are skipped.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                input.queue(ev.type == SDL_MOUSEBUTTONDOWN ? InputDispatcher::EventKind::Began
                                                           : InputDispatcher::EventKind::Ended,
                            0,
                            view.pixelToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || (ev.motion.state & SDL_BUTTON_LMASK) == 0) break;
                input.queue(InputDispatcher::EventKind::Moved, 0,
                            view.pixelToDesign(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int w = 0, h = 0;
                if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
                const Vec2 at =
                    windowToDesign(game, ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h));
                if (ev.type == SDL_FINGERDOWN) fingers_[ev.tfinger.fingerId] = nextFinger_++;
                auto it = fingers_.find(ev.tfinger.fingerId);
                if (it == fingers_.end()) break;
                const int id = it->second;
                if (ev.type == SDL_FINGERDOWN) {
                    input.queue(InputDispatcher::EventKind::Began, id, at);
                } else if (ev.type == SDL_FINGERMOTION) {
                    input.queue(InputDispatcher::EventKind::Moved, id, at);
                } else {
                    input.queue(InputDispatcher::EventKind::Ended, id, at);
                    fingers_.erase(it);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat != 0) break;
                KeyCode key = keyFor(ev.key.keysym.sym);
                if (key == KeyCode::Unknown) break;
                input.queue(ev.type == SDL_KEYDOWN ? InputDispatcher::EventKind::KeyPressed
                                                   : InputDispatcher::EventKind::KeyReleased,
                            0, Vec2(), key);
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (!game.inBackground()) game.enterBackground();
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (game.inBackground()) game.enterForeground();
                }
                break;
            default:
                break;
        }
    }
}

double WindowHost::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

void WindowHost::frame(HostedGame& game) {
    if (game.inBackground()) {
        // Nothing runs and nothing is drawn until an event comes.
        SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
    }
    pumpEvents(game);
    if (game.inBackground() || quit_) {
        // Time spent away is not owed to the game: it comes back with one step.
        pacer_.reset();
        lastPresent_ = -1.0;
        return;
    }
    const PacerTick tick = pacer_.advance(now());
    int steps = tick.steps;
    if (stepLimit_ >= 0) steps = static_cast<int>(std::min<int64_t>(steps, stepLimit_ - stepsDone_));
    for (int i = 0; i < steps; ++i) {
        game.stepGame();
        ++stepsDone_;
    }
    if (renderer_ != nullptr) {
        game.drawScene(tick.fraction);
        SDL_RenderPresent(renderer_);
        checkVsync(now());
    }
}

void WindowHost::checkVsync(double presentedAt) {
    if (vsyncPaced_) {
        const bool quick = lastPresent_ >= 0.0 && presentedAt - lastPresent_ < kQuickPresent;
        quickPresents_ = quick ? quickPresents_ + 1 : 0;
        if (quickPresents_ >= kQuickPresentsToDistrust) {
            vsyncPaced_ = false;
            log(LogLevel::Info, "runtime", "presents do not wait for the display; pacing by the clock");
        }
    }
    lastPresent_ = presentedAt;
}

int WindowHost::run(HostedGame& game, int64_t frames) {
    stepLimit_ = frames;
    stepsDone_ = 0;
    while (!quit_ && (frames < 0 || stepsDone_ < frames)) {
        frame(game);
        if (!vsyncPaced_ && !game.inBackground() && !quit_) {
            // One present per step, slept for rather than spun for.
            const double wait = pacer_.nextPresentTime() - now();
            if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    stepLimit_ = -1;
    return 0;
}

bool WindowHost::capture(HostedGame& game, SDL_Surface* shot) {
    if (renderer_ == nullptr) return false;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            static_cast<int>(frame_.width), static_cast<int>(frame_.height));
    if (target == nullptr) return false;
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        game.drawScene(1.0f);
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_DestroyTexture(target);
    return ok;
}

}  // namespace engine
