// The seeded sequence is pinned to fixed values: the same seed must play the
// same round with every compiler and standard library the game is built with.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Random, SeededSequenceIsPinned) {
    engine::Random random(7);
    std::vector<int> small;
    for (int i = 0; i < 8; ++i) small.push_back(random.nextInt(0, 99));
    EXPECT_EQ(small, (std::vector<int>{7, 22, 77, 31, 43, 97, 72, 45}));

    std::vector<int> full;
    for (int i = 0; i < 4; ++i) full.push_back(random.nextInt(-2147483647 - 1, 2147483647));
    EXPECT_EQ(full, (std::vector<int>{2052949340, -824578887, 165338510, -1014167017}));

    const float expected[] = {0.00224089622f, -0.826513112f, -0.855897725f, -0.161255598f, -0.46312201f, -0.968179286f};
    for (float want : expected) EXPECT_EQ(random.nextFloat(-1.0f, 1.0f), want);
}

TEST(Random, RangesAreClosedAndOrderFree) {
    engine::Random random(1);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.nextInt(3, -2);  // reversed bounds mean the same range
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        sawLow |= v == -2;
        sawHigh |= v == 3;
        const float f = random.nextFloat(0.5f, 0.25f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(random.nextInt(4, 4), 4);
}

}  // namespace
