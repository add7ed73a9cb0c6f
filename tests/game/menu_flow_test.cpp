// The whole game from launch: intro, menu, shop, a round with the bought hero
// and back home to the menu, with the balance carried through.
#include <string>

#include "base/SettingsKeys.h"
#include "build_info.h"
#include "game/Scene_MainGame.h"
#include "menu_fixture.h"
#include "ui/TextUtils.h"

namespace {

class MenuFlow : public MenuFixture {
protected:
    template <class Layer>
    Layer* live() {
        engine::Scene* scene = runningScene();
        auto* layer = scene != nullptr ? dynamic_cast<Layer*>(scene->getChildByTag(9999)) : nullptr;
        return layer != nullptr && layer->isRunning() ? layer : nullptr;
    }
    template <class Layer>
    Layer* stepUntilLive(int limit) {
        for (int i = 0; i < limit && live<Layer>() == nullptr; ++i) step();
        return live<Layer>();
    }
};

TEST_F(MenuFlow, FromLaunchThroughTheShopAndARoundBackToTheMenu) {
    options().setInts = {{"Gun", "10050"}};
    launchGame();
    Scene_MainMenu* m = stepUntilLive<Scene_MainMenu>(240);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getCoinLabel()->getString(), "10,050");

    tap(kStore);
    tap(kHero1);
    ASSERT_EQ(settings().getInt(SettingsKey::Hero_Select), 1);
    ASSERT_EQ(settings().getInt(SettingsKey::Gun), 50);

    tap(kPlay);
    EXPECT_EQ(buttonSounds(), 3u);
    Scene_MainGame* game = stepUntilLive<Scene_MainGame>(60);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(countMatching("scene Scene_MainGame"), 1u);

    // Start the round and let the shurikens end it.
    tap(320.0f, 1000.0f);
    for (int i = 0; i < 60 * 60 && !game->isGameOver; ++i) step();
    ASSERT_TRUE(game->isGameOver);
    const int score = game->score;
    step(90);  // the buttons come a second later

    // Home leads back to a new menu that shows the balance with the round's score.
    ASSERT_GE(game->gameOverButtons.size(), 1u);
    engine::Vec2 home = game->gameOverButtons[0]->getPosition();
    tap(home);
    step(10);
    Scene_MainMenu* again = stepUntilLive<Scene_MainMenu>(120);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 50 + score);
    EXPECT_EQ(again->getCoinLabel()->getString(), parseNumberToString(50 + score));
    EXPECT_EQ(countMatching("scene Scene_MainMenu"), 2u);
    // The new menu still previews the bought hero and the shop knows it.
    tap(kStore);
    EXPECT_FALSE(again->getPriceLabel(0)->isVisible());
    EXPECT_EQ(Scene_MainMenu::getInstance(), again);
}

// " Play More Game " leads to the advertising file's link when it gave one,
// else to the game's homepage; with neither (a build without a homepage)
// the line is not offered at all.
TEST_F(MenuFlow, PlayMoreGameLeadsToTheLinkOrTheHomepageAndIsHiddenWithNeither) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Scene_MainMenu::moreGameAddress(), build_info::kHomepage);
    EXPECT_EQ(m->getMoreGameLabel()->isVisible(), std::string(build_info::kHomepage) != "");
    settings().setString(SettingsKey::Ad_Url, "https://example.invalid/more");
    EXPECT_EQ(Scene_MainMenu::moreGameAddress(), "https://example.invalid/more");
    step();
    EXPECT_TRUE(m->getMoreGameLabel()->isVisible()) << "the file's link brings the line";
}

}  // namespace
