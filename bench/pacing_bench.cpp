// The window's pacer on simulated displays: a vsync-locked present at each
// rate, its completion seen with up to 1 ms of timer jitter, for 60 seconds
// of display time. One line per rate:
//   pacing HZ steps_per_s=S judder_ms=J
// S: game steps a second. J: the largest gap, from one present to the next,
// between the game time drawn ((steps + fraction) / 60, the interpolated
// picture) and the display time that passed. Goal: S within 60 +- 0.5 and
// J under 1 ms at every rate. The first half second, while the pacer learns
// the display's interval from its first few presents, is left out of J.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/host/pacer.h"

namespace {

struct Result {
    double stepsPerSecond = 0.0;
    double judderMs = 0.0;
};

Result simulate(double hz, double jitter, uint32_t seed) {
    constexpr double kSeconds = 60.0;
    constexpr double kSettle = 0.5;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-jitter, jitter);
    engine::Pacer pacer;
    const double period = 1.0 / hz;
    const int64_t presents = static_cast<int64_t>(std::llround(kSeconds * hz));
    int64_t steps = 0;
    double lastDrawn = 0.0;
    double lastShown = 0.0;
    Result result;
    for (int64_t i = 0; i <= presents; ++i) {
        const double shown = static_cast<double>(i) * period;  // the vsync the picture appears at
        const engine::PacerTick tick = pacer.advance(shown + noise(random));
        steps += tick.steps;
        const double drawn = (static_cast<double>(steps) - 1.0 + tick.fraction) * engine::Pacer::kStep;
        if (i > 0 && shown > kSettle) {
            const double gap = std::fabs((drawn - lastDrawn) - (shown - lastShown));
            result.judderMs = std::max(result.judderMs, gap * 1000.0);
        }
        lastDrawn = drawn;
        lastShown = shown;
    }
    result.stepsPerSecond = static_cast<double>(steps) / kSeconds;
    return result;
}

}  // namespace

int main() {
    const double rates[] = {30.0, 50.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 165.0, 240.0};
    uint32_t seed = 1;
    for (double hz : rates) {
        const Result r = simulate(hz, 0.001, seed++);
        std::printf("pacing %g steps_per_s=%.3f judder_ms=%.3f\n", hz, r.stepsPerSecond, r.judderMs);
    }
    return 0;
}
