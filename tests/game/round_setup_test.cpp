// The ready screen as the set-up builds it: placement on narrow and wide
// windows, the best score read from the store, and the character chosen.
#include <string>

#include "base/SettingsKeys.h"
#include "round_fixture.h"

namespace {

using engine::Vec2;

TEST_F(RoundFixture, ReadyScreenFollowsWindowWidthStoredBestAndChosenHero) {
    struct Case {
        float frameWidth;  // pixels; the design height is 1136 either way
        int heroSelect;    // < 0: not stored
        int best;          // < 0: not stored
        bool bought;       // Hero_Unlock of the selected hero is stored true
        const char* folder;
        const char* bestShown;
    };
    const Case cases[] = {
        {640.0f, -1, -1, false, "Char_00", "0"},
        {525.0f, 2, 1234, true, "Char_02", "1,234"},
        {640.0f, 1, 1000000, true, "Char_01", "1,000,000"},
        // A stored character that has no pictures plays the first one
        // rather than an invisible hero.
        {640.0f, 7, 5, true, "Char_00", "5"},
        // One never bought (a file edited by hand) plays the first one too.
        {640.0f, 2, 5, false, "Char_00", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        SCOPED_TRACE(c.heroSelect);
        options().frameSize = engine::Size(c.frameWidth, 1136.0f);
        options().setInts.clear();
        options().setBools.clear();
        if (c.heroSelect >= 0) options().setInts.emplace_back("Hero_Select", std::to_string(c.heroSelect));
        if (c.heroSelect >= 0)
            options().setBools.emplace_back(SettingsKey::heroUnlock(c.heroSelect), c.bought ? "true" : "false");
        if (c.best >= 0) options().setInts.emplace_back("Hi_Score_1", std::to_string(c.best));
        launchRound();
        Scene_MainGame* game = layer();
        ASSERT_NE(game, nullptr);
        const float w = W();
        ASSERT_EQ(w, c.frameWidth);

        EXPECT_EQ(game->hero->getCharFolder(), c.folder);
        if (c.heroSelect >= 0 && std::string(c.folder) == "Char_00") {
            EXPECT_EQ(settings().getInt(SettingsKey::Hero_Select), 0) << "mended at the next write";
        }
        EXPECT_EQ(game->lblBest->getString(), c.bestShown);
        EXPECT_EQ(game->lblScore->getString(), "0");
        // Feet on the band's floor, in the middle (snapped to whole units).
        EXPECT_EQ(game->hero->getPositionY(), bandBottom() + 50.0f);
        EXPECT_EQ(game->hero->getPositionX(), static_cast<float>(static_cast<int>(w / 2.0f)));
        if (w >= 640.0f) {
            EXPECT_EQ(game->lblDirection->getPosition(), Vec2(w / 2.0f - 160.0f, H() / 2.0f));
            EXPECT_EQ(game->lblJump->getPosition(), Vec2(w / 2.0f + 160.0f, H() / 2.0f));
        } else {
            // "Direction" would reach past the left edge 160 left of the
            // centre: each hint takes the middle of its half, shrunk alike.
            EXPECT_EQ(game->lblDirection->getPosition(), Vec2(w / 4.0f, H() / 2.0f));
            EXPECT_EQ(game->lblJump->getPosition(), Vec2(w * 3.0f / 4.0f, H() / 2.0f));
            EXPECT_LT(game->lblDirection->getScaleX(), 1.0f);
            EXPECT_EQ(game->lblJump->getScaleX(), game->lblDirection->getScaleX());
            EXPECT_GE(game->lblDirection->getBoundingBox().minX(), 0.0f);
        }
        const Vec2 expected[] = {
            {w / 2.0f - 190.0f, 196.0f}, {w / 2.0f, 196.0f}, {w / 2.0f + 190.0f, 196.0f}, {w / 2.0f, H() / 2.0f}};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(game->gameOverButtons[i]->getPosition(), expected[i]) << i;
        // Score, best title and best hang one under the other from y = 1060.
        EXPECT_EQ(game->lblScore->getPositionY(), 1060.0f);
        EXPECT_LT(game->lblBest->getBoundingBox().maxY(), game->lblScore->getBoundingBox().minY());
        EXPECT_FALSE(game->coin->isVisible());
    }
}

}  // namespace
