// The browser host: the window host's canvas, events and letter-box, with
// frames called by the browser's animation-frame callback instead of a loop
// that owns the thread. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/host/pacer.h"
#include "engine/host/window_host.h"

namespace engine {

/// Each animation frame runs the game steps that are due by the page's
/// clock through the display-rate pacer (60 a second whatever the display's
/// rate, a few at most after a stall, then the backlog is dropped) and draws
/// once, between the last two steps. Asked for a number of
/// frames, it steps as fast as it can instead and stops after them, leaving
/// the last picture on the canvas. A hidden page is the background.
///
/// The page takes part through three optional functions on `Module`:
/// `engine_before_step(frame)` (false holds game time, for example while
/// assets are still loading), `engine_after_frame(steps)` and `engine_done()`.
class WebHost : public WindowHost {
public:
    WebHost() = default;
    ~WebHost() override;

    /// The page is the display: nothing to find out before SDL starts.
    std::string displayProblem() const override { return std::string(); }
    bool hasThreads() const override { return false; }
    /// The page's shape in CSS pixels; the canvas holds device pixels.
    Size defaultFrameSize(const AppInfo& info) const override;
    SDL_Renderer* open(Size frame, const ContextAttributes& attributes, const std::string& title) override;
    void frame(HostedGame& game) override;
    /// Hands the frames to the browser and returns at once.
    int run(HostedGame& game, int64_t frames) override;

    /// The browser's animation-frame callback, once run() handed over.
    void animationFrame();
    /// Called once right after run() has returned: the first frame, unless
    /// an animation frame came first.
    void firstFrame();
    /// The page became hidden or visible again.
    void setHidden(bool hidden);

protected:
    /// The canvas takes the page's shape as it is.
    bool placedOnDisplay() const override { return false; }

private:
    /// One game step unless the run is done or the page holds game time.
    bool stepOne(HostedGame& game);

    SDL_Renderer* renderer_ = nullptr;
    HostedGame* game_ = nullptr;  // while run() has handed the frames over
    int64_t frames_ = -1;
    int64_t steps_ = 0;
    Pacer pacer_;
    bool hidden_ = false;
    bool done_ = false;
    bool framed_ = false;  // a frame has run
};

}  // namespace engine
