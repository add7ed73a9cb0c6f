// The window host over an SDL window and its renderer.
#include "engine/host/window_host.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/view.h"
#include "engine/host/recorder.h"

namespace engine {

namespace {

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

void WindowHost::queueTouch(HostedGame& game, InputDispatcher::EventKind kind, int id, Vec2 at) {
    game.engine().input().queue(kind, id, at);
    if (recorder_ == nullptr) return;
    // Queued now, delivered by the next step: the frame the engine runs next.
    const int64_t frame = static_cast<int64_t>(game.engine().getFrameIndex());
    if (kind == InputDispatcher::EventKind::Began) {
        recorder_->touchDown(frame, id, at);
    } else if (kind == InputDispatcher::EventKind::Moved) {
        recorder_->touchMove(frame, id, at);
    } else {
        recorder_->touchUp(frame, id, at);
    }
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
                queueTouch(game,
                           ev.type == SDL_MOUSEBUTTONDOWN ? InputDispatcher::EventKind::Began
                                                          : InputDispatcher::EventKind::Ended,
                           0,
                           view.pixelToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || (ev.motion.state & SDL_BUTTON_LMASK) == 0) break;
                queueTouch(game, InputDispatcher::EventKind::Moved, 0,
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
                    queueTouch(game, InputDispatcher::EventKind::Began, id, at);
                } else if (ev.type == SDL_FINGERMOTION) {
                    queueTouch(game, InputDispatcher::EventKind::Moved, id, at);
                } else {
                    queueTouch(game, InputDispatcher::EventKind::Ended, id, at);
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
                // The game acts on the back key's release; the other keys are not played.
                if (recorder_ != nullptr && key == KeyCode::Back && ev.type == SDL_KEYUP)
                    recorder_->back(static_cast<int64_t>(game.engine().getFrameIndex()));
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (!game.inBackground()) {
                        game.enterBackground();
                        if (recorder_ != nullptr)
                            recorder_->focus(static_cast<int64_t>(game.engine().getFrameIndex()), false);
                    }
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (game.inBackground()) {
                        game.enterForeground();
                        if (recorder_ != nullptr)
                            recorder_->focus(static_cast<int64_t>(game.engine().getFrameIndex()), true);
                    }
                }
                break;
            default:
                break;
        }
    }
}

void WindowHost::frame(HostedGame& game) {
    pumpEvents(game);
    game.stepGame();
    if (renderer_ != nullptr) {
        game.drawScene();
        SDL_RenderPresent(renderer_);
    }
}

int WindowHost::run(HostedGame& game, int64_t frames) {
    // 60 frames a second by the clock, whatever the display's refresh rate;
    // after a stall it goes on with one frame rather than a burst.
    const double frameMs = 1000.0 / 60.0;
    double next = static_cast<double>(SDL_GetTicks64());
    int64_t done = 0;
    while (!quit_ && (frames < 0 || done < frames)) {
        const double now = static_cast<double>(SDL_GetTicks64());
        if (now - next > 250.0) next = now;
        if (now + 0.5 < next) {
            SDL_Delay(static_cast<Uint32>(std::max(1.0, next - now - 0.5)));
            continue;
        }
        frame(game);
        ++done;
        next += frameMs;
    }
    return 0;
}

bool WindowHost::capture(HostedGame& game, SDL_Surface* shot) {
    if (renderer_ == nullptr) return false;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            static_cast<int>(frame_.width), static_cast<int>(frame_.height));
    if (target == nullptr) return false;
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        game.drawScene();
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_DestroyTexture(target);
    return ok;
}

}  // namespace engine
