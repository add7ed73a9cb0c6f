// The window host: an SDL window, letter-boxed to the frame's aspect; the
// mouse and touches become touches, Escape and the Android back key the back
// key, focus changes the background and the foreground.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "engine/host/host.h"
#include "engine/host/pacer.h"

struct SDL_Window;

namespace engine {

/// Steps the game 60 times a second by the clock whatever the display's
/// rate, presenting at that rate (with vsync) or once a step (without), each
/// picture drawn between the last two steps. In the background it waits
/// for events and draws nothing. Main thread only.
class WindowHost : public Host {
public:
    WindowHost() = default;
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    uint32_t sdlSubsystems() const override;
    bool silentAudio() const override { return false; }
    std::string linkOpener() const override { return "xdg-open"; }
    Size defaultFrameSize(const AppInfo& info) const override { return info.windowFrameSize; }

    SDL_Renderer* open(Size frame, const ContextAttributes& attributes, const std::string& title) override;
    void setTitle(const std::string& title) override;

    /// Pumps the window's events, runs the steps that are due (the first
    /// frame, and the first after the background, one), presents. In the
    /// background it waits for an event (a quarter second at most) and
    /// runs and draws nothing.
    void frame(HostedGame& game) override;
    /// Until the window closes (or `frames` steps are done).
    int run(HostedGame& game, int64_t frames) override;
    /// Draws into a frame-size texture, so the picture has no letter-box.
    bool capture(HostedGame& game, SDL_Surface* shot) override;

protected:
    /// The window's events: touches, the mouse, keys, focus.
    void pumpEvents(HostedGame& game);

private:
    double now() const;
    void checkVsync(double presentedAt);
    Vec2 windowToDesign(HostedGame& game, float wx, float wy) const;

    Size frame_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool quit_ = false;
    std::map<int64_t, int> fingers_;  // SDL's finger: our touch id
    int nextFinger_ = 1;

    const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    Pacer pacer_;
    int64_t stepsDone_ = 0;
    int64_t stepLimit_ = -1;     // < 0: none
    bool vsyncPaced_ = false;    // presents wait for the display
    double lastPresent_ = -1.0;  // seconds on now()'s clock
    int quickPresents_ = 0;      // in a row, far quicker than any display
};

}  // namespace engine
