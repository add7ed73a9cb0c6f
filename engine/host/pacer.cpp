#include "engine/host/pacer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// An averaged interval this close to a whole step (closer for the parts of
// one) is the display keeping step with the game: 60 Hz, 59.94 Hz, 30 Hz,
// 120 Hz, 240 Hz. Snapping it keeps timer noise from ever turning into a
// present with no step or two.
constexpr double kSnapTolerance = 0.0005;
// An interval this much longer than the average is a hitch (a slow frame,
// a missed vsync or two), taken as it is and kept out of the average.
constexpr double kOutlierRatio = 2.5;
// Hitches in a row after which the display's rate has changed (the window
// moved to another monitor): the average starts again from them.
constexpr int kOutliersToRelearn = 3;
// While the display keeps step with the game, a picture drawn between two
// steps (after a hitch, or from the first presents) slides this much per
// present towards the last step's, so it ends up showing exactly that: far
// less than the eye notices, and under a millisecond of judder meanwhile.
constexpr double kPhaseNudge = 0.00025;
// Owed time below this is rounding, not a step.
constexpr double kEpsilon = 1e-9;

}  // namespace

void Pacer::reset() {
    *this = Pacer();
}

double Pacer::averageInterval() const {
    double sum = 0.0;
    for (int i = 0; i < count_; ++i) sum += intervals_[static_cast<size_t>(i)];
    return count_ > 0 ? sum / count_ : kStep;
}

void Pacer::remember(double interval) {
    intervals_[static_cast<size_t>(next_)] = interval;
    next_ = (next_ + 1) % kHistory;
    if (count_ < kHistory) ++count_;
}

double Pacer::snap(double interval, bool& wholeSteps) {
    wholeSteps = false;
    for (int n = 1; n <= 4; ++n) {
        const double whole = kStep * n;
        if (std::fabs(interval - whole) <= kSnapTolerance) {
            wholeSteps = true;
            return whole;
        }
        const double part = kStep / n;
        if (std::fabs(interval - part) <= kSnapTolerance / n) return part;
    }
    return interval;
}

PacerTick Pacer::advance(double now) {
    PacerTick tick;
    if (!started_) {
        started_ = true;
        last_ = now;
        owed_ = 0.0;
        due_ = now + kStep;
        tick.steps = 1;
        return tick;
    }
    const double raw = now - last_;
    last_ = now;
    if (!(raw >= 0.0)) {
        // A clock that went back: no time passed, and the schedule starts
        // again from here.
        due_ = now + kStep;
        tick.fraction = static_cast<float>(std::clamp(1.0 + owed_ / kStep, 0.0, 1.0));
        return tick;
    }

    double interval = raw;
    if (raw > kMaxSteps * kStep) {
        // A stall: what it owes is dropped below, and the average it would
        // spoil starts again.
        count_ = next_ = outliers_ = 0;
    } else if (count_ > 0 && raw > kOutlierRatio * averageInterval()) {
        if (++outliers_ >= kOutliersToRelearn) {
            count_ = next_ = outliers_ = 0;
            remember(raw);
        }
    } else {
        outliers_ = 0;
        remember(raw);
        bool wholeSteps = false;
        interval = snap(averageInterval(), wholeSteps);
        if (wholeSteps) owed_ = std::min(0.0, owed_ + kPhaseNudge);
    }

    owed_ += interval;
    if (owed_ > kMaxSteps * kStep + kEpsilon) {
        // Running the whole backlog would play the game fast; the last few
        // steps run and the rest is dropped.
        tick.steps = kMaxSteps;
        owed_ = 0.0;
    } else if (owed_ > kEpsilon) {
        tick.steps = static_cast<int>(std::ceil((owed_ - kEpsilon) / kStep));
        owed_ -= tick.steps * kStep;
    }
    tick.fraction = static_cast<float>(std::clamp(1.0 + owed_ / kStep, 0.0, 1.0));

    if (now >= due_ + kStep) {
        due_ = now + kStep;  // far behind the schedule: a new one from here
    } else {
        while (due_ <= now) due_ += kStep;
    }
    return tick;
}

}  // namespace engine
