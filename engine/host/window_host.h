// The window host: an SDL window, letter-boxed to the frame's aspect; the
// mouse and touches become touches, Escape and the Android back key the back
// key, focus changes the background and the foreground.
#pragma once

#include <cstdint>
#include <map>

#include "engine/host/host.h"

struct SDL_Window;

namespace engine {

/// Paces itself at 60 frames a second by the clock. Main thread only.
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

    /// Pumps the window's events, runs the one step that is due, presents.
    void frame(HostedGame& game) override;
    /// Until the window closes (or `frames` are done).
    int run(HostedGame& game, int64_t frames) override;
    /// Draws into a frame-size texture, so the picture has no letter-box.
    bool capture(HostedGame& game, SDL_Surface* shot) override;

protected:
    /// The window's events: touches, the mouse, keys, focus.
    void pumpEvents(HostedGame& game);

private:
    Vec2 windowToDesign(HostedGame& game, float wx, float wy) const;

    Size frame_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool quit_ = false;
    std::map<int64_t, int> fingers_;  // SDL's finger: our touch id
    int nextFinger_ = 1;
};

}  // namespace engine
