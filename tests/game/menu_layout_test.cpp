// The main menu's layout, its main panel's taps, the back key, the title's
// information box, music and banners. Taps go through the real input path.
#include <ostream>
#include <string>
#include <vector>

#include "base/SettingsKeys.h"
#include "engine/media/label.h"
#include "menu_fixture.h"

namespace {

using MenuLayout = MenuFixture;

// Compares the middle of the bounding box, not the node's position, so the check holds whatever
// the anchor point. The fatal null check needs a void function and leaves this helper alone: the
// calling test goes on with its next control, which is why `what` is in each message.
void expectCentredAt(const engine::Node* node, engine::Vec2 at, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    engine::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.midX(), at.x, 0.5f) << what;
    EXPECT_NEAR(box.midY(), at.y, 0.5f) << what;
}

TEST_F(MenuLayout, ControlsSitWhereTheLayoutPutsThemOnA640WideWindow) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(engine().getWinSize().width, 640.0f);
    expectCentredAt(m->getTitleLabel(), kTitle, "title");
    expectCentredAt(m->getPlayLabel(), kPlay, "Play");
    expectCentredAt(m->getStoreLabel(), kStore, "Store");
    expectCentredAt(m->getMainHeroSprite(), kHero, "hero preview");
    expectCentredAt(m->getMoreGoldLabel(), kMoreGold, "More Gold+");
    expectCentredAt(m->getMoreGameLabel(), engine::Vec2(320.0f, 150.0f), "more games");
    EXPECT_EQ(m->getMoreGameLabel()->getString(), " Play More Game ");
    EXPECT_EQ(m->getTitleLabel()->getString(), "\n Tarvo Leap \n");
    // The balance ends 20 units from the right edge.
    EXPECT_NEAR(m->getCoinLabel()->getBoundingBox().maxX(), 620.0f, 0.5f);
    EXPECT_NEAR(m->getCoinLabel()->getBoundingBox().midY(), 1080.0f, 0.5f);

    // Each tile: two squares, then its content. Only the main panel shows.
    EXPECT_EQ(m->getMainNodes().size(), 12u);
    // The shop's tiles and contents, and the mark on the selected hero.
    EXPECT_EQ(m->getHeroNodes().size(), 15u);
    for (engine::Node* n : m->getMainNodes()) EXPECT_TRUE(n->isVisible());
    for (engine::Node* n : m->getHeroNodes()) EXPECT_FALSE(n->isVisible());
    for (engine::Node* n : m->getGunNodes()) EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(m->isMainPanelShown());
    EXPECT_FALSE(m->isHeroPanelShown());
    EXPECT_FALSE(m->isGunPanelShown());
    EXPECT_EQ(m->getHeroPrices(), (std::vector<int>{0, 10000, 20000}));
}

struct BalanceCase {
    int balance;
    const char* shown;
};
std::ostream& operator<<(std::ostream& out, const BalanceCase& c) {
    return out << c.balance << " shown as " << c.shown;
}
class MenuLayoutBalance : public MenuFixture, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(MenuLayoutBalance, ShowsWithSeparatorsAndTheIconTenUnitsToItsLeft) {
    const BalanceCase& c = GetParam();
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, c.balance}});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getCoinLabel()->getString(), c.shown);
    engine::Rect label = m->getCoinLabel()->getBoundingBox();
    engine::Rect icon = m->getCoinIcon()->getBoundingBox();
    EXPECT_NEAR(icon.maxX(), label.minX() - 10.0f, 0.5f);
    EXPECT_NEAR(icon.midY(), 1080.0f, 0.5f);
    EXPECT_FLOAT_EQ(m->getCoinIcon()->getScaleX(), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Balances, MenuLayoutBalance,
                         ::testing::Values(BalanceCase{10000, "10,000"}, BalanceCase{0, "0"},
                                           BalanceCase{1234567, "1,234,567"}));

struct TileCase {
    engine::Vec2 at;
    bool hero, gun;
};
std::ostream& operator<<(std::ostream& out, const TileCase& c) {
    return out << "tile at " << c.at;
}
class MenuLayoutTile : public MenuFixture, public ::testing::WithParamInterface<TileCase> {};

TEST_P(MenuLayoutTile, OpensItsPanelWithTheButtonSound) {
    const TileCase& c = GetParam();
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    tap(c.at);
    EXPECT_FALSE(m->isMainPanelShown());
    EXPECT_EQ(m->isHeroPanelShown(), c.hero);
    EXPECT_EQ(m->isGunPanelShown(), c.gun);
    for (engine::Node* n : m->getMainNodes()) EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(buttonSounds(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Tiles, MenuLayoutTile,
                         ::testing::Values(TileCase{kStore, true, false}, TileCase{kMoreGold, false, true}));

TEST_F(MenuLayout, ATapOnNothingChangesNothingAndIsClaimed) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    tap(60.0f, 300.0f);
    EXPECT_TRUE(m->isMainPanelShown());
    EXPECT_FALSE(m->isHeroPanelShown() || m->isGunPanelShown());
    EXPECT_EQ(buttonSounds(), 0u);
    // Called directly to see the return value, which a tap through the input path hides: true on
    // the empty spot, false on the Store tile. These calls come last so that nothing they change
    // can reach the checks above.
    EXPECT_TRUE(m->doTouchBegan(engine::Vec2(60.0f, 300.0f)));
    EXPECT_FALSE(m->doTouchBegan(kStore));
}

TEST_F(MenuLayout, BackKeyClosesEitherPanelAndNeverLeavesTheMenu) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    // Both panels are tried on the same menu, so the second round also relies on the back key
    // having restored the main panel in the first.
    for (engine::Vec2 opener : {kStore, kMoreGold}) {
        tap(opener);
        ASSERT_FALSE(m->isMainPanelShown());
        pressBack();
        EXPECT_TRUE(m->isMainPanelShown());
        EXPECT_FALSE(m->isHeroPanelShown() || m->isGunPanelShown());
        for (engine::Node* n : m->getHeroNodes()) EXPECT_FALSE(n->isVisible());
        for (engine::Node* n : m->getGunNodes()) EXPECT_FALSE(n->isVisible());
    }
    pressBack();
    // A scene change need not show at once, so a full second (60 frames of 1/60 s) passes before
    // the running menu is compared with the first one.
    step(60);
    EXPECT_EQ(menu(), m);
    EXPECT_TRUE(m->isMainPanelShown());
}

TEST_F(MenuLayout, NineteenthTitleTapOpensTheInformationBoxWithEveryStoredValue) {
    // Must come after SetUp, which clears this process-wide value; launchMenu leaves it alone, and
    // TearDown clears it again for the next test.
    g_video_type = "nativex";
    Scene_MainMenu* m = launchMenu({}, {},
                                   {{SettingsKey::Ad_SuperSonic, "ss-1"},
                                    {SettingsKey::Ad_Native_X, "nx-2"},
                                    {SettingsKey::Ad_Tapjoy, "tj-3"},
                                    {SettingsKey::Ad_WhiteCom, "wc-4"},
                                    {SettingsKey::Ad_TrialPay, "tp-5"},
                                    {SettingsKey::Ad_Quillet, "ql-6"},
                                    {SettingsKey::Ad_Vungle, "vg-7"},
                                    {SettingsKey::Ad_Admob, "am-8"},
                                    {SettingsKey::Ad_Url, "https://example.org/more?a=1&b=%s"}});
    ASSERT_NE(m, nullptr);
    // A tap on the title while the shop covers it is not counted: it is an
    // empty-area tap of the shop, which closes it.
    for (int i = 0; i < 2; ++i) {
        tap(kStore);
        ASSERT_TRUE(m->isHeroPanelShown());
        tap(kTitle);
        EXPECT_TRUE(m->isMainPanelShown());
    }
    // The count stands at 1 before any title tap is counted, so two taps over the open shop leave
    // it there.
    EXPECT_EQ(m->getTitleTapCount(), 1);

    // Eighteen counted taps must show no box; the next one, the nineteenth, opens it.
    for (int i = 0; i < 18; ++i) tap(kTitle);
    EXPECT_EQ(countMatching(" message "), 0u);
    tap(kTitle);
    // The address keeps its "%s" and "&" here, so the box must show stored text as it is and never
    // use it as a format string.
    const std::string expected =
        "SuperSonic: ss-1\nNativeX: nx-2\nTapjoy: tj-3\nWhiteCom: wc-4\nTrialPay: tp-5\nQuillet: ql-6\n"
        "Vungle: vg-7\nAdmob: am-8\nVideo Type: nativex\nURL: https://example.org/more?a=1&b=%s";
    std::vector<std::string> boxes = traceMatching(" message ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(engine::Trace::quote("Information")), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(engine::Trace::quote(expected)), std::string::npos) << boxes[0];
    // Back at the starting value, so another nineteen taps would be needed.
    EXPECT_EQ(m->getTitleTapCount(), 1);
    EXPECT_TRUE(m->isMainPanelShown());
    EXPECT_EQ(buttonSounds(), 2u);  // the two Store taps only
}

// The title's blank lines reach over the top of the Play tile; a tap there
// is a tap on Play, and only the line the title's words are on counts them.
TEST_F(MenuLayout, ATapOnTheTopOfPlayIsPlayNotATitleTap) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    const engine::Rect play = m->getPlayLabel()->getBoundingBox();
    const engine::Rect title = m->getTitleTouchArea();
    ASSERT_TRUE(m->getTitleLabel()->getBoundingBox().containsPoint({play.midX(), play.maxY() - 2.0f}));
    EXPECT_GT(title.minY(), play.maxY());
    EXPECT_LE(title.maxY(), m->getTitleLabel()->getBoundingBox().maxY());
    tap(play.midX(), play.maxY() - 2.0f);
    EXPECT_EQ(m->getTitleTapCount(), 1);
    EXPECT_EQ(buttonSounds(), 1u);
    step(40);
    EXPECT_EQ(countMatching("scene Scene_MainGame"), 1u) << "Play starts a round";
}

TEST_F(MenuLayout, MoreGamesWithoutANetworkShowsTheErrorBoxAndOpensNothing) {
    // With an address stored, the missing " url " line below can't be put down to there being
    // nothing to open.
    Scene_MainMenu* m = launchMenu({}, {}, {{SettingsKey::Ad_Url, "https://example.org/games"}});
    ASSERT_NE(m, nullptr);
    tap(320.0f, 150.0f);
    EXPECT_EQ(buttonSounds(), 1u);
    std::vector<std::string> boxes = traceMatching(" message ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"Error\""), std::string::npos) << boxes[0];
    EXPECT_NE(
        boxes[0].find(engine::Trace::quote("No Internet access!\nPlease check your network connection and try again.")),
        std::string::npos)
        << boxes[0];
    EXPECT_EQ(countMatching(" url "), 0u);
    EXPECT_TRUE(m->isMainPanelShown());
}

TEST_F(MenuLayout, MusicAndBottomBannersStartWhenLiveAndTheBannersRepeatEveryTwoSeconds) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(countMatching(" music "), 1u);
    // Each call counts again over the whole trace, so the numbers below are totals since launch,
    // not since the last step.
    auto admob = [&] { return countMatching("\"module/AdmobModule\" \"setBannerVisible\""); };
    auto appodeal = [&] { return countMatching("\"module/Appodeal_Ad\" \"showBanner_Bottom\""); };
    auto load = [&] { return countMatching("\"module/SuperSonicAd\" \"loadInterstitial\""); };
    EXPECT_EQ(admob(), 1u);
    EXPECT_EQ(appodeal(), 1u);
    // The interstitial load belongs to the repeat, not to the entry, so its total stays one behind
    // the banners: 0, 1, 2 against 1, 2, 3.
    EXPECT_EQ(load(), 0u);
    std::vector<std::string> java = traceMatching(" java ");
    ASSERT_GE(java.size(), 2u);
    EXPECT_NE(java[0].find("setBannerVisible"), std::string::npos);
    EXPECT_NE(java[1].find("showBanner_Bottom"), std::string::npos);

    // 125 frames are about 2.08 s, just past the first repeat at 2 s; the 120 after that reach
    // about 4.08 s, just past the second. The five spare frames keep the checks off the exact
    // moment of a repeat.
    step(125);
    EXPECT_EQ(admob(), 2u);
    EXPECT_EQ(appodeal(), 2u);
    EXPECT_EQ(load(), 1u);
    step(120);
    EXPECT_EQ(admob(), 3u);
    EXPECT_EQ(load(), 2u);
    // Music starts once per entry, not again with the banners.
    EXPECT_EQ(countMatching(" music "), 1u);
}

}  // namespace
