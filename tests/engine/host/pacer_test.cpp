// The pacer on a clock of the test's own: steps a second at each display
// rate, one step per present where the display keeps step with the game,
// the backlog dropped after a stall, the fraction the pictures are drawn at,
// and the schedule of a host whose presents do not wait for the display.
#include "engine/host/pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using engine::Pacer;
using engine::PacerTick;

namespace {

// A display presenting at `hz` for `seconds`, each present seen up to
// `jitter` seconds early or late.
struct Display {
    double hz = 60.0;
    double jitter = 0.001;
    uint32_t seed = 1;

    std::vector<PacerTick> run(Pacer& pacer, double seconds) const {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> noise(-jitter, jitter);
        std::vector<PacerTick> ticks;
        const int64_t presents = static_cast<int64_t>(std::llround(seconds * hz));
        for (int64_t i = 0; i < presents; ++i) {
            ticks.push_back(pacer.advance(100.0 + static_cast<double>(i) / hz + noise(random)));
        }
        return ticks;
    }
};

int64_t totalSteps(const std::vector<PacerTick>& ticks) {
    int64_t steps = 0;
    for (const PacerTick& t : ticks) steps += t.steps;
    return steps;
}

TEST(Pacer, SixtyStepsASecondAtEveryDisplayRate) {
    for (double hz : {30.0, 50.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 165.0, 240.0}) {
        SCOPED_TRACE(hz);
        Pacer pacer;
        const std::vector<PacerTick> ticks = Display{hz, 0.001, 7}.run(pacer, 60.0);
        EXPECT_NEAR(static_cast<double>(totalSteps(ticks)) / 60.0, 60.0, 0.5);
        for (const PacerTick& t : ticks) {
            ASSERT_LE(t.steps, 3) << "no bursts on a steady display";
            ASSERT_GT(t.fraction, 0.0f);
            ASSERT_LE(t.fraction, 1.0f);
        }
    }
}

TEST(Pacer, DisplaysInStepWithTheGameGetWholeStepsAndTheLastStepsPicture) {
    struct Case {
        double hz;
        int steps;
    };
    for (const Case& c : {Case{60.0, 1}, Case{59.94, 1}, Case{30.0, 2}}) {
        SCOPED_TRACE(c.hz);
        Pacer pacer;
        const std::vector<PacerTick> ticks = Display{c.hz, 0.001, 3}.run(pacer, 20.0);
        // The first presents learn the interval and slide the pictures onto
        // the steps (a quarter of a millisecond a present); after that
        // every present runs the same number of steps and shows the last
        // one whole.
        for (size_t i = 90; i < ticks.size(); ++i) {
            ASSERT_EQ(ticks[i].steps, c.steps) << "present " << i;
            ASSERT_EQ(ticks[i].fraction, 1.0f) << "present " << i;
        }
    }
}

TEST(Pacer, AStallRunsAFewStepsAndDropsTheRest) {
    Pacer pacer;
    EXPECT_EQ(pacer.advance(5.0).steps, 1) << "the first present runs a step";
    double t = 5.0;
    for (int i = 0; i < 60; ++i) pacer.advance(t += Pacer::kStep);

    t += 0.75;  // a load, a dragged window
    const PacerTick stalled = pacer.advance(t);
    EXPECT_EQ(stalled.steps, Pacer::kMaxSteps);
    EXPECT_EQ(stalled.fraction, 1.0f);
    // Then on at the normal pace: no catching up, no doubles.
    int64_t after = 0;
    for (int i = 0; i < 120; ++i) after += pacer.advance(t += Pacer::kStep).steps;
    EXPECT_EQ(after, 120);

    // A clock that jumps back runs nothing and breaks nothing.
    EXPECT_EQ(pacer.advance(t - 10.0).steps, 0);
    EXPECT_GE(pacer.advance(t - 10.0 + Pacer::kStep).steps, 0);

    pacer.reset();
    EXPECT_EQ(pacer.advance(1000.0).steps, 1) << "after a reset the time away is not owed";
}

TEST(Pacer, ThePicturesGameTimeFollowsTheDisplay) {
    // The picture shows (steps run - 1 + fraction) steps of game time; from
    // one present to the next it must advance as the display's time does.
    for (double hz : {50.0, 75.0, 120.0, 144.0}) {
        SCOPED_TRACE(hz);
        Pacer pacer;
        const std::vector<PacerTick> ticks = Display{hz, 0.0, 1}.run(pacer, 5.0);
        int64_t steps = 0;
        double lastShown = 0.0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            steps += ticks[i].steps;
            const double shown = static_cast<double>(steps) - 1.0 + ticks[i].fraction;
            if (i > 0) {
                ASSERT_NEAR(shown - lastShown, 60.0 / hz, 1e-4) << "present " << i;
            }
            lastShown = shown;
        }
    }
    // At 120 Hz every other picture lies halfway between two steps.
    Pacer pacer;
    const std::vector<PacerTick> ticks = Display{120.0, 0.0, 1}.run(pacer, 1.0);
    EXPECT_EQ(ticks[1].steps + ticks[2].steps, 1);
    EXPECT_FLOAT_EQ(std::fmin(ticks[1].fraction, ticks[2].fraction), 0.5f);
    EXPECT_FLOAT_EQ(std::fmax(ticks[1].fraction, ticks[2].fraction), 1.0f);
}

TEST(Pacer, AHostWithoutVsyncPresentsOncePerStepOnSchedule) {
    // It sleeps to nextPresentTime() and wakes up to 2 ms late.
    Pacer pacer;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> late(0.0, 0.002);
    EXPECT_EQ(pacer.nextPresentTime(), 0.0) << "before the first present: at once";
    double t = 50.0;
    int64_t steps = pacer.advance(t).steps;
    int64_t presents = 1;
    while (t < 110.0) {
        ASSERT_GT(pacer.nextPresentTime(), t);
        t = pacer.nextPresentTime() + late(random);
        steps += pacer.advance(t).steps;
        ++presents;
    }
    EXPECT_NEAR(static_cast<double>(steps) / (t - 50.0), 60.0, 0.5);
    EXPECT_NEAR(static_cast<double>(presents) / (t - 50.0), 60.0, 0.5);
}

}  // namespace
