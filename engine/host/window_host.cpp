// The window host over an SDL window and its renderer.
#include "engine/host/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/view.h"
#include "engine/host/quit_signals.h"
#include "engine/host/recorder.h"

namespace engine {

namespace {

// Presents this close together are not waiting for any display (a driver
// that ignores vsync, a virtual screen); after this many in a row the host
// paces by the clock instead.
constexpr double kQuickPresent = 0.002;
constexpr int kQuickPresentsToDistrust = 30;
// The longest wait for an event in the background; events end it sooner.
constexpr int kBackgroundWaitMs = 250;

// Room left for the window manager's title bar and borders when a window
// must fit the display.
constexpr float kDecorationRoom = 48.0f;

bool isStandIn(const char* driver) {
    return driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

bool askedFor(const char* driver) {
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    return wanted != nullptr && driver != nullptr && SDL_strcasecmp(wanted, driver) == 0;
}

}  // namespace

WindowHost::WindowHost(std::string statePath, bool frameGiven, InputRecorder* recorder, const std::string& appId,
                       const std::string& dataFolder)
    : recorder_(recorder), statePath_(std::move(statePath)), frameGiven_(frameGiven) {
    if (!frameGiven_) haveSaved_ = loadWindowState(statePath_, saved_);
    if (!appId.empty()) {
        // SDL reads these as its video starts (it takes no hint for them).
        setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
    }
    if (!dataFolder.empty()) raiseRequests_ = std::make_unique<RaiseRequests>(dataFolder);
}

void WindowHost::raise() {
    if (window_ == nullptr) return;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

WindowHost::~WindowHost() {
    remember();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

uint32_t WindowHost::sdlSubsystems() const {
    return SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
}

Size WindowHost::usableArea() const {
    SDL_Rect usable{};
    const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w < 1 || usable.h < 1) return Size();
    return Size(static_cast<float>(usable.w), std::max(1.0f, static_cast<float>(usable.h) - kDecorationRoom));
}

std::string WindowHost::displayProblem() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (isStandIn(driver) && !askedFor(driver))
            return std::string("no display to show the window on (only SDL's \"") + driver + "\" video driver)";
        return std::string();
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') return std::string();
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* x11 = SDL_getenv("DISPLAY");
    if (wayland != nullptr && wayland[0] != '\0') return std::string();
    if (x11 != nullptr && x11[0] != '\0') {
        // X only: an X server that does not answer then fails the start
        // instead of SDL trying Wayland and its offscreen driver after it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return std::string();
    }
    return "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

Size WindowHost::defaultFrameSize(const AppInfo& info) const {
    if (!displayProblem().empty()) return info.windowFrameSize;
    if (haveSaved_) return Size(static_cast<float>(saved_.width), static_cast<float>(saved_.height));
    // Asked before the runtime starts SDL: the video subsystem is started
    // for the question (SDL counts the starts; SDL_Quit ends them all).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || isStandIn(SDL_GetCurrentVideoDriver())) return info.windowFrameSize;
    const Size usable = usableArea();
    if (!(usable.height > 0.0f)) return info.windowFrameSize;
    return comfortableSize(info.designSize, usable);
}

SDL_Renderer* WindowHost::open(Size frame, const ContextAttributes& attributes, const std::string& title) {
    if (renderer_ != nullptr) return renderer_;
    if (SDL_GetCurrentVideoDriver() == nullptr) {
        SDL_SetError("no display to show the window on");
        return nullptr;
    }
    const std::string problem = displayProblem();
    if (!problem.empty()) {
        SDL_SetError("%s", problem.c_str());
        return nullptr;
    }
    frame_ = frame;
    // The click that gives the window focus is a tap too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);

    // The window fits the display; the frame (and so the picture's shape)
    // stays as asked.
    Size size = frame;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (haveSaved_) {
        size = Size(static_cast<float>(saved_.width), static_cast<float>(saved_.height));
        if (saved_.hasPosition) {
            // Only a place that is still on one of the displays.
            const SDL_Point at{saved_.x + saved_.width / 2, saved_.y + 8};
            for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
                SDL_Rect bounds{};
                if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&at, &bounds)) {
                    x = saved_.x;
                    y = saved_.y;
                }
            }
        }
        if (saved_.maximised) flags |= SDL_WINDOW_MAXIMIZED;
    }
    if (placedOnDisplay()) size = fitInside(size, usableArea());
    window_ = SDL_CreateWindow(title.c_str(), x, y, static_cast<int>(size.width), static_cast<int>(size.height), flags);
    if (window_ == nullptr) return nullptr;
    if (haveSaved_ && saved_.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    trackPlacement();
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        log(LogLevel::Info, "runtime", "no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    // Letter-boxed to the frame's aspect whatever the window's size. SDL
    // scales the geometry itself, so a large window draws at its own pixels,
    // and it reports the mouse in frame pixels.
    if (renderer_ != nullptr)
        SDL_RenderSetLogicalSize(renderer_, static_cast<int>(frame.width), static_cast<int>(frame.height));
    SDL_RendererInfo info;
    vsyncPaced_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                  (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer_;
}

void WindowHost::setTitle(const std::string& title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

bool WindowHost::isFullscreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowHost::toggleFullscreen() {
    if (window_ == nullptr) return;
    if (SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log(LogLevel::Warning, "runtime", "cannot switch fullscreen: %s", SDL_GetError());
}

// Keeps the size and place of the plain window: a maximised or fullscreen
// window comes back to it.
void WindowHost::trackPlacement() {
    if (window_ == nullptr) return;
    const uint32_t flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
    SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
    // The place asked for at the next start is the frame's, where the window
    // manager puts it; keeping the inside's would move the window down by
    // its title bar on every run.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        placement_.x -= left;
        placement_.y -= top;
    }
    placement_.hasPosition = true;
    placed_ = true;
}

void WindowHost::remember() {
    if (frameGiven_ || window_ == nullptr || !placed_) return;
    WindowState state = placement_;
    const uint32_t flags = SDL_GetWindowFlags(window_);
    state.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    state.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (!saveWindowState(statePath_, state))
        log(LogLevel::Warning, "runtime", "cannot remember the window in \"%s\"", statePath_.c_str());
    placed_ = false;  // once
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

DesktopInput::KeyHeard WindowHost::heardKey(HostedGame& game) {
    if (recorder_ == nullptr || !recorder_->isOpen()) return nullptr;
    return [this, &game](KeyCode key, bool down) {
        recorder_->key(static_cast<int64_t>(game.engine().getFrameIndex()), key, down);
    };
}

void WindowHost::mouseButton(HostedGame& game, const SDL_Event& ev) {
    // Touches come as finger events; SDL's mouse copies of them are skipped.
    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
    queueTouch(
        game, ev.type == SDL_MOUSEBUTTONDOWN ? InputDispatcher::EventKind::Began : InputDispatcher::EventKind::Ended, 0,
        game.engine().view().pixelToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
}

void WindowHost::mouseMotion(HostedGame& game, const SDL_Event& ev) {
    if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
    SDL_ShowCursor(SDL_ENABLE);  // back with the mouse
    if ((ev.motion.state & SDL_BUTTON_LMASK) == 0) {
        // Hides the keys' highlight; reaches no listener.
        game.engine().input().queue(InputDispatcher::EventKind::PointerMoved, 0, Vec2());
        return;
    }
    queueTouch(
        game, InputDispatcher::EventKind::Moved, 0,
        game.engine().view().pixelToDesign(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
}

void WindowHost::finger(HostedGame& game, const SDL_Event& ev) {
    int w = 0, h = 0;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
    const Vec2 at = windowToDesign(game, ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h));
    if (ev.type == SDL_FINGERDOWN) fingers_[ev.tfinger.fingerId] = nextFinger_++;
    auto it = fingers_.find(ev.tfinger.fingerId);
    if (it == fingers_.end()) return;
    const int id = it->second;
    if (ev.type == SDL_FINGERDOWN) {
        queueTouch(game, InputDispatcher::EventKind::Began, id, at);
    } else if (ev.type == SDL_FINGERMOTION) {
        queueTouch(game, InputDispatcher::EventKind::Moved, id, at);
    } else {
        queueTouch(game, InputDispatcher::EventKind::Ended, id, at);
        fingers_.erase(it);
    }
}

void WindowHost::windowEvent(HostedGame& game, const SDL_Event& ev) {
    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_MOVED) {
        trackPlacement();
    } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        if (!game.inBackground()) {
            game.enterBackground();
            if (recorder_ != nullptr) recorder_->focus(static_cast<int64_t>(game.engine().getFrameIndex()), false);
        }
    } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) {
        if (game.inBackground()) {
            game.enterForeground();
            if (recorder_ != nullptr) recorder_->focus(static_cast<int64_t>(game.engine().getFrameIndex()), true);
        }
    }
}

void WindowHost::keyOrController(HostedGame& game, const SDL_Event& ev) {
    // Keys and controllers; the pointer hides while they play.
    switch (keys_.handle(ev, game.engine().input(), heardKey(game))) {
        case DesktopInput::Result::NotInput:
            break;
        case DesktopInput::Result::ToggleFullscreen:
            toggleFullscreen();
            break;
        case DesktopInput::Result::ControllerLost:
            game.controllerLost();
            break;
        case DesktopInput::Result::Handled:
            if (ev.type == SDL_KEYDOWN || ev.type == SDL_CONTROLLERBUTTONDOWN ||
                (ev.type == SDL_CONTROLLERAXISMOTION && std::abs(ev.caxis.value) > 16000))
                SDL_ShowCursor(SDL_DISABLE);
            break;
    }
}

void WindowHost::pumpEvents(HostedGame& game) {
    if (raiseRequests_ && raiseRequests_->takeRequest()) raise();
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                remember();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                mouseButton(game, ev);
                break;
            case SDL_MOUSEMOTION:
                mouseMotion(game, ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(game, ev);
                break;
            case SDL_WINDOWEVENT:
                windowEvent(game, ev);
                break;
            default:
                keyOrController(game, ev);
                break;
        }
    }
    // A quit signal ends the run as closing the window does.
    if (QuitSignals::requested() && !quit_) {
        quit_ = true;
        remember();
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

void WindowHost::stepOnce(HostedGame& game) {
    if (game.inBackground()) SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
    pumpEvents(game);
    if (game.inBackground() || quit_) return;
    game.stepGame();
    ++stepsDone_;
    if (renderer_ != nullptr) {
        game.drawScene(1.0f);
        SDL_RenderPresent(renderer_);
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
    while (!quit_ && !game.mustEnd() && (frames < 0 || stepsDone_ < frames)) {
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
