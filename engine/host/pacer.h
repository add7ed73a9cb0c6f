// The pacer: turns the times at which a window presents into fixed game
// steps of exactly 1/60 s, whatever the display's refresh rate, and says
// where between the last two steps each picture is to be drawn. Pure logic
// over times handed to it, so tests and benchmarks drive it with a clock of
// their own.
#pragma once

#include <array>

namespace engine {

/// What one present asks for.
struct PacerTick {
    /// Game steps to run now, before the picture (0 up to Pacer::kMaxSteps).
    int steps = 0;
    /// Where the picture lies between the state before the last step (0)
    /// and after it (1). In (0, 1]; exactly 1 when the display keeps step
    /// with the game (60 Hz, 30 Hz), so the picture is the last step's.
    float fraction = 1.0f;
};

/// An accumulator of real time: a step runs as soon as the 1/60 s it covers
/// has begun, so a present never shows a state older than one step. Present
/// intervals are averaged over eight presents (timer jitter would otherwise
/// show as judder) and snapped to 1 to 4 steps when within half a
/// millisecond of them (to a half, third or quarter step when closer still),
/// so a 60 Hz or 59.94 Hz display gets exactly one step per present and,
/// within a second or so, the last step's picture whole. Main thread only.
class Pacer {
public:
    static constexpr double kStep = 1.0 / 60.0;
    /// Steps a single present may run; a longer stall drops its backlog.
    static constexpr int kMaxSteps = 5;

    /// The present about to be drawn at `now` (seconds on any steady clock).
    /// The first call after construction or reset() runs one step.
    PacerTick advance(double now);
    /// Forgets the past: after the background, a long load or a clock jump.
    void reset();
    /// For a host whose presents do not wait for the display: the time to
    /// present next, one present per step on a fixed schedule, so a sleep
    /// that ends late does not make the next one late too. Before the first
    /// advance: at once.
    double nextPresentTime() const { return started_ ? due_ : 0.0; }

private:
    static constexpr int kHistory = 8;

    double averageInterval() const;
    static double snap(double interval, bool& wholeSteps);
    void remember(double interval);

    bool started_ = false;
    double last_ = 0.0;
    // Game time owed, in seconds; in (-kStep, 0] after each advance.
    double owed_ = 0.0;
    double due_ = 0.0;  // the next step's start on the real clock
    std::array<double, kHistory> intervals_{};
    int count_ = 0;
    int next_ = 0;
    int outliers_ = 0;  // long intervals in a row, kept out of the average
};

}  // namespace engine
