// The hero shop: previews, selection, purchase with the balance, and the coin
// offers when the balance is short. Taps go through the real input path.
#include <ostream>
#include <string>

#include "base/SettingsKeys.h"
#include "engine/media/sprite_frame_cache.h"
#include "menu_fixture.h"
#include "support/replacement_counter.h"
#include "ui/AnimationHelpers.h"

namespace {

using MenuShop = MenuFixture;

/// Whether `sprite` shows one of hero `hero`'s idle frames.
bool showsHero(engine::Sprite* sprite, int hero) {
    engine::SpriteFrameCache* frames = engine::Engine::instance()->spriteFrames();
    for (int i = 0; i < 12; ++i) {
        engine::SpriteFrame* frame =
            frames->getSpriteFrameByName(animationFrameName(heroFrameFolder(hero) + "/Idle", i));
        if (frame != nullptr && sprite->getSpriteFrame() == frame) return true;
    }
    return false;
}

// Hero 1 costs 10000 and hero 2 costs 20000, so the first purchase leaves 20000 - 10000 = 10000,
// half of what the second needs. A purchase also selects the hero and returns to the main panel.
TEST_F(MenuShop, BuysHeroOneFromTwentyThousandThenIsShortForHeroTwo) {
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 20000}}, {{SettingsKey::heroUnlock(0), true}});
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(showsHero(m->getMainHeroSprite(), 0));

    tap(kStore);
    ASSERT_TRUE(m->isHeroPanelShown());
    tap(kHero1);
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 10000);
    EXPECT_TRUE(settings().getBool(SettingsKey::heroUnlock(1)));
    EXPECT_EQ(settings().getInt(SettingsKey::Hero_Select), 1);
    EXPECT_TRUE(m->isMainPanelShown());
    EXPECT_FALSE(m->isHeroPanelShown());
    EXPECT_EQ(m->getCoinLabel()->getString(), "10,000");
    // The preview now runs hero 1's idle frames.
    step(10);
    EXPECT_TRUE(showsHero(m->getMainHeroSprite(), 1));
    // The idle animation runs under tag 1000, so finding it shows that the preview is still
    // animated after the switch.
    EXPECT_NE(m->getMainHeroSprite()->getActionByTag(1000), nullptr);
    // The writes come in this order: the coins, the hero, the selection.
    std::vector<std::string> sets = traceMatching(" set ");
    // The order is read from the end of the trace, so earlier writes do not matter. The size is
    // asserted first because size() - 3 would wrap on a shorter list.
    ASSERT_GE(sets.size(), 3u);
    EXPECT_NE(sets[sets.size() - 3].find("set Gun 10000"), std::string::npos) << sets[sets.size() - 3];
    EXPECT_NE(sets[sets.size() - 2].find("set Hero_Unlock_01 true"), std::string::npos);
    EXPECT_NE(sets[sets.size() - 1].find("set Hero_Select 1"), std::string::npos);

    // 10000 does not buy hero 2 (20000): the coin offers open, nothing changes.
    tap(kStore);
    tap(kHero2);
    EXPECT_TRUE(m->isGunPanelShown());
    EXPECT_FALSE(m->isHeroPanelShown() || m->isMainPanelShown());
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 10000);
    EXPECT_FALSE(settings().getBool(SettingsKey::heroUnlock(2)));
    EXPECT_EQ(settings().getInt(SettingsKey::Hero_Select), 1);
    EXPECT_EQ(countMatching(" message "), 0u);
    // Store, hero 1, store and hero 2: the tap that could not buy makes a sound as well.
    EXPECT_EQ(buttonSounds(), 4u);
}

TEST_F(MenuShop, APurchaseReachesTheDiskInOneReplacement) {
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 20000}}, {{SettingsKey::heroUnlock(0), true}});
    ASSERT_NE(m, nullptr);
    const std::string path = dataDir() + "/settings.xml";
    tap(kStore);
    ASSERT_TRUE(m->isHeroPanelShown());
    ASSERT_TRUE(settings().waitUntilWritten());
    test_support::ReplacementCounter replacements(path);
    ASSERT_TRUE(replacements.ok());
    tap(kHero1);
    step(5);
    ASSERT_TRUE(settings().waitUntilWritten());  // the file is written beside the game
    EXPECT_EQ(replacements.take(), 1) << "coins taken, hero granted and chosen: one file";
    engine::SettingsStore onDisk(path);
    EXPECT_EQ(onDisk.getInt(SettingsKey::Gun), 10000);
    EXPECT_TRUE(onDisk.getBool(SettingsKey::heroUnlock(1)));
    EXPECT_EQ(onDisk.getInt(SettingsKey::Hero_Select), 1);
}

class MenuShopExactPrice : public MenuFixture, public ::testing::WithParamInterface<engine::Vec2> {};

TEST_P(MenuShopExactPrice, BuysTheHero) {
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 10000}});
    ASSERT_NE(m, nullptr);
    tap(kStore);
    tap(GetParam());
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 0);
    EXPECT_TRUE(settings().getBool(SettingsKey::heroUnlock(1)));
    EXPECT_EQ(settings().getInt(SettingsKey::Hero_Select), 1);
    EXPECT_EQ(m->getCoinLabel()->getString(), "0");
    EXPECT_TRUE(m->isMainPanelShown());
}

// Tapping the price label buys just like tapping the picture.
INSTANTIATE_TEST_SUITE_P(PictureOrPrice, MenuShopExactPrice, ::testing::Values(kHero1, kPrice1));

struct SelectCase {
    engine::Vec2 at;
    int selected;
};
std::ostream& operator<<(std::ostream& out, const SelectCase& c) {
    return out << "tap at " << c.at << " selects hero " << c.selected;
}
class MenuShopSelect : public MenuFixture, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(MenuShopSelect, ABoughtHeroOrHeroZeroCostsNothing) {
    const SelectCase& c = GetParam();
    // Hero 0's key is not consulted: even false, tapping it selects it.
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 500}, {SettingsKey::Hero_Select, 1}},
                                   {{SettingsKey::heroUnlock(2), true}, {SettingsKey::heroUnlock(0), false}});
    ASSERT_NE(m, nullptr);
    engine().trace().clearCaptured();
    tap(kStore);
    tap(c.at);
    EXPECT_EQ(settings().getInt(SettingsKey::Hero_Select), c.selected);
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 500);
    EXPECT_EQ(countMatching("set Gun "), 0u);
    EXPECT_EQ(countMatching("set Hero_Unlock"), 0u);
    EXPECT_TRUE(m->isMainPanelShown());
    step(5);
    EXPECT_TRUE(showsHero(m->getMainHeroSprite(), c.selected));
}

INSTANTIATE_TEST_SUITE_P(Heroes, MenuShopSelect,
                         ::testing::Values(SelectCase{kHero2, 2}, SelectCase{kPrice2, 2}, SelectCase{kHero0, 0}));

TEST_F(MenuShop, BoughtHeroesShowCentredWithoutAPrice) {
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 10000}});
    ASSERT_NE(m, nullptr);
    tap(kStore);
    // A hero still for sale stands 40 units higher than a bought one, at 590 instead of 550. Price
    // labels count from hero 1: label 0 is hero 1's and label 1 is hero 2's.
    EXPECT_NEAR(m->getHeroSprite(1)->getPositionY(), 590.0f, 0.01f);
    EXPECT_TRUE(m->getPriceLabel(0)->isVisible());
    EXPECT_EQ(m->getPriceLabel(0)->getString(), "10,000");
    EXPECT_EQ(m->getPriceLabel(1)->getString(), "20,000");
    tap(kHero1);
    // Buying closed the shop, so it is opened again to see the new layout.
    tap(kStore);
    EXPECT_NEAR(m->getHeroSprite(1)->getPositionY(), 550.0f, 0.01f);
    EXPECT_FALSE(m->getPriceLabel(0)->isVisible());
    EXPECT_NEAR(m->getHeroSprite(2)->getPositionY(), 590.0f, 0.01f);
    EXPECT_TRUE(m->getPriceLabel(1)->isVisible());
    // Every shop preview runs its idle animation.
    for (int hero = 0; hero < 3; ++hero) EXPECT_NE(m->getHeroSprite(hero)->getActionByTag(1000), nullptr);
}

TEST_F(MenuShop, AnEmptyTapOnTheShopReturnsToTheMainPanelWithoutASound) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    tap(kStore);
    // Taken after the store tap, which makes a sound of its own.
    const size_t sounds = buttonSounds();
    tap(60.0f, 300.0f);
    EXPECT_TRUE(m->isMainPanelShown());
    EXPECT_FALSE(m->isHeroPanelShown());
    for (engine::Node* n : m->getHeroNodes()) EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(buttonSounds(), sounds);
    // Claimed: it returns true, like a tap on nothing of the main panel.
    tap(kStore);
    EXPECT_TRUE(m->doTouchBegan(engine::Vec2(60.0f, 300.0f)));
}

TEST_F(MenuShop, MoreGoldInTheShopOpensTheCoinOffers) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    tap(kStore);
    tap(kShopMoreGold);
    EXPECT_TRUE(m->isGunPanelShown());
    EXPECT_FALSE(m->isHeroPanelShown() || m->isMainPanelShown());
    // One sound for the store tile and one for the offers button.
    EXPECT_EQ(buttonSounds(), 2u);
    for (engine::Node* n : m->getGunNodes()) EXPECT_TRUE(n->isVisible());
}

TEST_F(MenuShop, ASelectionThatNamesNoOwnedHeroPreviewsTheFirstOne) {
    // A number that names no hero, and a hero never bought (a file edited
    // by hand): the first hero, and the file mended.
    for (const int stored : {7, 2, -1}) {
        SCOPED_TRACE(stored);
        Scene_MainMenu* m = launchMenu({{SettingsKey::Hero_Select, stored}});
        ASSERT_NE(m, nullptr);
        step(5);
        EXPECT_TRUE(showsHero(m->getMainHeroSprite(), 0));
        EXPECT_EQ(settings().getInt(SettingsKey::Hero_Select), 0);
    }
}

}  // namespace
