// The window host: an SDL window, letter-boxed to the frame's aspect; the
// mouse and touches become touches, the keyboard and game controllers keys
// (see desktop_input.h), focus changes the background and the foreground.
// F11 and Alt+Enter switch fullscreen; the window's size, place and
// fullscreen state are remembered between runs (window_state.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/host/desktop_input.h"
#include "engine/host/host.h"
#include "engine/host/pacer.h"
#include "engine/host/raise_request.h"
#include "engine/host/window_state.h"

struct SDL_Window;

namespace engine {

class InputRecorder;

/// Steps the game 60 times a second by the clock whatever the display's
/// rate, presenting at that rate (with vsync) or once a step (without), each
/// picture drawn between the last two steps. In the background it waits
/// for events and draws nothing. Main thread only.
class WindowHost : public Host {
public:
    /// `statePath`: where the window's place is remembered (empty: nowhere).
    /// `frameGiven`: the command line set the frame size, so this run
    /// neither uses nor changes what was remembered.
    /// `recorder`, when given (and open), is told every input the window
    /// hands the game; it must outlive the host.
    /// `appId`, when given, names the window's class on X11 and its app id
    /// on Wayland, so that launchers match the window to its desktop entry
    /// (a value already in SDL's environment variables is left alone).
    /// `dataFolder`, when given, is where a second start leaves its request
    /// to show this window (RaiseRequests).
    explicit WindowHost(std::string statePath = std::string(), bool frameGiven = true,
                        InputRecorder* recorder = nullptr, const std::string& appId = std::string(),
                        const std::string& dataFolder = std::string());
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    uint32_t sdlSubsystems() const override;
    bool silentAudio() const override { return false; }
    std::string linkOpener() const override { return "xdg-open"; }
    bool needsDisplay() const override { return true; }
    /// Neither SDL_VIDEODRIVER, DISPLAY nor WAYLAND_DISPLAY names a display.
    std::string displayProblem() const override;
    /// The remembered window's size, else a comfortable share of the
    /// display's height in the design's shape; the application's window
    /// frame size when no display answers.
    Size defaultFrameSize(const AppInfo& info) const override;

    /// The window fits the display whatever the frame's size (the picture
    /// is scaled to it). Fails, with SDL's error set, where no display can
    /// show a window: no video device, or only SDL's offscreen or dummy
    /// driver that nobody asked for by SDL_VIDEODRIVER.
    SDL_Renderer* open(Size frame, const ContextAttributes& attributes, const std::string& title) override;
    void setTitle(const std::string& title) override;

    /// Pumps the window's events, runs the steps that are due (the first
    /// frame, and the first after the background, one), presents. In the
    /// background it waits for an event (a quarter second at most) and
    /// runs and draws nothing.
    void frame(HostedGame& game) override;
    void stepOnce(HostedGame& game) override;
    /// Until the window closes (or `frames` steps are done).
    int run(HostedGame& game, int64_t frames) override;
    /// Draws into a frame-size texture, so the picture has no letter-box.
    bool capture(HostedGame& game, SDL_Surface* shot) override;

    /// Fullscreen on the desktop's own mode, or back to the window.
    void toggleFullscreen();
    bool isFullscreen() const;
    SDL_Window* window() const { return window_; }

protected:
    /// The window's events: touches, the mouse, keys and controllers, focus.
    void pumpEvents(HostedGame& game);
    /// Whether the window is fitted to the display's usable area and may
    /// come back where the last run left it; a page's canvas is not.
    virtual bool placedOnDisplay() const { return true; }

private:
    // pumpEvents' handlers, one per kind of event.
    void mouseButton(HostedGame& game, const SDL_Event& ev);
    void mouseMotion(HostedGame& game, const SDL_Event& ev);
    void finger(HostedGame& game, const SDL_Event& ev);
    void windowEvent(HostedGame& game, const SDL_Event& ev);
    void keyOrController(HostedGame& game, const SDL_Event& ev);
    void trackPlacement();
    /// Brings the window to the front, restored if minimised.
    void raise();
    void remember();
    Size usableArea() const;
    double now() const;
    void checkVsync(double presentedAt);
    Vec2 windowToDesign(HostedGame& game, float wx, float wy) const;
    /// Queues a touch event for the next step and records it.
    void queueTouch(HostedGame& game, InputDispatcher::EventKind kind, int id, Vec2 at);
    /// Records the keys the desktop's input queues; empty while not recording.
    DesktopInput::KeyHeard heardKey(HostedGame& game);

    Size frame_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool quit_ = false;
    std::map<int64_t, int> fingers_;  // SDL's finger: our touch id
    int nextFinger_ = 1;
    InputRecorder* recorder_ = nullptr;
    DesktopInput keys_;
    std::unique_ptr<RaiseRequests> raiseRequests_;  // null: no data folder
    std::string statePath_;
    bool frameGiven_;
    WindowState saved_;  // what the last run left, when haveSaved_
    bool haveSaved_ = false;
    WindowState placement_;  // this run's last size and place as a plain window
    bool placed_ = false;    // placement_ holds a real window's values

    const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    Pacer pacer_;
    int64_t stepsDone_ = 0;
    int64_t stepLimit_ = -1;     // < 0: none
    bool vsyncPaced_ = false;    // presents wait for the display
    double lastPresent_ = -1.0;  // seconds on now()'s clock
    int quickPresents_ = 0;      // in a row, far quicker than any display
};

}  // namespace engine
