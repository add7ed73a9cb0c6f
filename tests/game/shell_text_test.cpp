// Thousands separators, insertion from the end, and the list splitter.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/SettingsKeys.h"
#include "ui/AnimationHelpers.h"
#include "ui/TextUtils.h"

TEST(ShellText, NumbersGetThousandsSeparators) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {1234567, "1,234,567"},
        {100000000, "100,000,000"},
        {INT_MAX, "2,147,483,647"},
        // Negative values keep the sign in front of the grouped digits.
        {-123, "-123"},
        {-1234, "-1,234"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseNumberToString(c.n), c.text) << c.n;
}

TEST(ShellText, MergeCountsFromTheEnd) {
    std::string s = "abcdef";
    // The position is length minus offset: 6 - 2 = 4 puts the dash after "abcd".
    merge_string(s, "-", 2);
    EXPECT_EQ(s, "abcd-ef");
    merge_string(s, "+", 0);
    EXPECT_EQ(s, "abcd-ef+");
    // Further back than the text is long: at the front, never out of range.
    std::string shortText = "ab";
    // Here 2 - 5 falls below zero and would wrap to a huge position in unsigned arithmetic, so the
    // offset has to be limited to the length.
    merge_string(shortText, ",", 5);
    EXPECT_EQ(shortText, ",ab");
}

TEST(ShellText, SplitterWalksLikeTheDecimalConversion) {
    struct Case {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"0;10000;20000", {0, 10000, 20000}},
        {"42", {42}},
        {"", {}},
        {"1;;2", {1, 0, 2}},
        {"1;2;", {1, 2}},
        {";5", {0, 5}},
        {"7x;y", {7, 0}},
        {"  -3; +4", {-3, 4}},
        {"99999999999;-99999999999", {INT_MAX, INT_MIN}},
    };
    // An empty piece at the front or in the middle counts as 0, but a separator at the end adds
    // nothing. Reading stops at the first character that is no digit, so "7x" gives 7, and values
    // too large for an int are held at its limits.
    for (const Case& c : cases) EXPECT_EQ(parseStringToIntArrayWithSplash(c.text, ";"), c.values) << c.text;
}

TEST(ShellText, FrameNamesAndKeysUseTheirNumberFormats) {
    EXPECT_EQ(animationFrameName("Char_00/Idle", 0), "Char_00/Idle_000.png");
    EXPECT_EQ(animationFrameName("Char_01/Idle", 11), "Char_01/Idle_011.png");
    EXPECT_EQ(animationFrameName("Char_01/Run", 1000), "Char_01/Run_1000.png");
    EXPECT_EQ(animationFrameName("x", 123456), "x_123456.png");
    EXPECT_EQ(heroFrameFolder(0), "Char_00");
    EXPECT_EQ(heroFrameFolder(2), "Char_02");
    EXPECT_EQ(SettingsKey::setupTime(0), "Setup_Time_00");
    EXPECT_EQ(SettingsKey::heroUnlock(2), "Hero_Unlock_02");
    EXPECT_EQ(SettingsKey::heroUnlock(12), "Hero_Unlock_12");
}
