// The coin-offer dialog: its layout, the status lines for a table of flag
// states, row taps without a network, closing, and the balance refresh one
// action step after a reward.
#include <string>
#include <vector>

#include "base/SettingsKeys.h"
#include "bridge/AdCallbacks.h"
#include "engine/media/label.h"
#include "menu_fixture.h"

namespace {

using MenuOffers = MenuFixture;

const char* const kLoading[9] = {
    "Supersonic is loading...", "NativeX is loading...",  "Tapjoy is loading...",
    "Video is loading...",      "Quillet is loading...",  "Vungle is loading...",
    "WhiteMobi is loading...",  "TrialPay is loading...", "Interstitial is loading...",
};
const char* const kReady[9] = {
    "Supersonic is ready", "NativeX is ready",   "Tapjoy is ready",   "Video is ready",        "Quillet is ready",
    "Vungle is ready",     "WhiteMobi is ready", "TrialPay is ready", "Interstitial is ready",
};

/// The centre of row `i`'s frame.
engine::Vec2 rowCentre(Scene_MainMenu* m, int i) {
    engine::Rect box = m->getGunRows()[static_cast<size_t>(i)]->getBoundingBox();
    return engine::Vec2(box.midX(), box.midY());
}

TEST_F(MenuOffers, TheDialogSitsCentredFortyUnitsAboveTheMiddle) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    // F = ((640 - 500) / 2, (1136 - 1030) / 2 + 40) = (70, 93).
    engine::Rect dialog = m->getGunDialogFrame()->getBoundingBox();
    EXPECT_NEAR(dialog.minX(), 70.0f, 0.01f);
    EXPECT_NEAR(dialog.minY(), 93.0f, 0.01f);
    EXPECT_NEAR(dialog.size.width, 500.0f, 0.01f);
    EXPECT_NEAR(dialog.size.height, 1030.0f, 0.01f);
    ASSERT_EQ(m->getGunRows().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        engine::Rect row = m->getGunRows()[static_cast<size_t>(i)]->getBoundingBox();
        EXPECT_NEAR(row.minX(), 100.0f, 0.01f) << i;
        EXPECT_NEAR(row.minY(), 923.0f - 100.0f * static_cast<float>(i), 0.01f) << i;
        EXPECT_NEAR(row.size.width, 440.0f, 0.01f);
        EXPECT_NEAR(row.size.height, 90.0f, 0.01f);
        engine::Label* status = m->getRowStatusLabel(i);
        EXPECT_NEAR(status->getPositionX(), 370.0f, 0.01f);
        EXPECT_NEAR(status->getPositionY(), 968.0f - 100.0f * static_cast<float>(i), 0.01f);
    }
    // Backdrop, frame, inner, rule, title, then four nodes per row.
    EXPECT_EQ(m->getGunNodes().size(), 5u + 9u * 4u);
    EXPECT_EQ(m->getGunNodes()[0]->getOpacity(), 150);
    for (engine::Node* n : m->getGunNodes()) EXPECT_EQ(n->getLocalZOrder(), 1000);
}

TEST_F(MenuOffers, StatusLinesFollowTheFlagsEveryFrame) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    struct Case {
        const char* name;
        std::string video;
        bool offerWalls, ssVideo, nxVideo, otherVideos;
        const char* row3;  // the video row names the network and its state
    };
    const std::vector<Case> cases = {
        {"nothing ready", "vungle", false, false, false, false, "Video: Vungle is loading..."},
        {"NativeX video ready", "nativex", false, false, true, false, "Video: NativeX is ready"},
        {"SuperSonic video loading", "supersonic", false, false, true, false, "Video: Supersonic is loading..."},
        {"everything ready", "supersonic", true, true, true, true, "Video: Supersonic is ready"},
        {"Quillet's video", "quillet", true, false, false, true, "Video: Quillet is ready"},
        {"no common video", "", true, true, true, true, "No video network"},
        {"a name of no network", "admob", true, true, true, true, "No video network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_video_type = c.video;
        g_is_offer_wall_SuperSonic_init_success = c.offerWalls;
        g_is_offer_wall_NativeX_init_success = c.offerWalls;
        g_is_offer_wall_Tapjoy_init_success = c.offerWalls;
        g_is_offer_wall_WhiteCom_init_success = c.offerWalls;
        g_is_offer_wall_TrialPay_init_success = c.offerWalls;
        g_is_awarded_video_SuperSonic_init_success = c.ssVideo;
        g_is_awarded_video_NativeX_init_success = c.nxVideo;
        g_is_awarded_video_Quillet_init_success = c.otherVideos;
        g_is_awarded_video_Vungle_init_success = c.otherVideos;
        step();
        for (int i : {0, 1, 2, 6, 7}) {
            EXPECT_EQ(m->getRowStatusLabel(i)->getString(), c.offerWalls ? kReady[i] : kLoading[i]) << i;
        }
        for (int i : {4, 5}) {
            EXPECT_EQ(m->getRowStatusLabel(i)->getString(), c.otherVideos ? kReady[i] : kLoading[i]) << i;
        }
        EXPECT_EQ(m->getRowStatusLabel(3)->getString(), c.row3);
        // The longest line still fits its row.
        EXPECT_LE(m->getRowStatusLabel(3)->getBoundingBox().size.width,
                  m->getGunRows()[3]->getBoundingBox().size.width * 0.75f);
        // Without a JVM no interstitial is ever available.
        EXPECT_EQ(m->getRowStatusLabel(8)->getString(), kLoading[8]);
    }
    // The lines are written while the dialog is hidden, too.
    EXPECT_FALSE(m->isGunPanelShown());
}

class MenuOffersRow : public MenuFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MenuOffersRow, TapWithoutANetworkShowsTheErrorBoxAndRequestsNothing) {
    const int row = GetParam();
    g_video_type = "vungle";
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    tap(kMoreGold);
    engine().trace().clearCaptured();
    tap(rowCentre(m, row));
    EXPECT_EQ(buttonSounds(), 1u);
    std::vector<std::string> boxes = traceMatching(" message ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"Error\""), std::string::npos) << boxes[0];
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(countMatching("\"showOfferWall\"") + countMatching("\"showAwardedVideo\"") +
                  countMatching("\"showInterstitial\""),
              0u);
    EXPECT_EQ(countMatching("\"isInternetAvailable\""), 1u);
    EXPECT_TRUE(m->isGunPanelShown());
}

// A network's video, an offer wall, the common video and the interstitial.
INSTANTIATE_TEST_SUITE_P(Rows, MenuOffersRow, ::testing::Values(4, 0, 3, 8));

TEST_F(MenuOffers, TapsOutsideTheDialogCloseItSilentlyAndItsMarginDoesNothing) {
    Scene_MainMenu* m = launchMenu();
    ASSERT_NE(m, nullptr);
    tap(kMoreGold);
    const size_t sounds = buttonSounds();
    // The white margin between rows 0 and 1, and beside the rows.
    for (engine::Vec2 margin : {engine::Vec2(320.0f, 918.0f), engine::Vec2(85.0f, 600.0f)}) {
        tap(margin);
        EXPECT_TRUE(m->isGunPanelShown());
    }
    EXPECT_FALSE(messageShown());
    // The dark backdrop beside the dialog.
    tap(30.0f, 600.0f);
    EXPECT_TRUE(m->isMainPanelShown());
    EXPECT_FALSE(m->isGunPanelShown());
    for (engine::Node* n : m->getGunNodes()) EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(buttonSounds(), sounds);
    // Closing is claimed like any tap the dialog takes no action on.
    tap(kMoreGold);
    EXPECT_TRUE(m->doTouchBegan(engine::Vec2(30.0f, 600.0f)));
}

TEST_F(MenuOffers, ARewardShowsInTheBalanceOneActionStepLaterWhateverPanelShows) {
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 900}});
    ASSERT_NE(m, nullptr);
    tap(kStore);
    // The routing adds the coins and calls the hook; the label waits.
    update_AwardedVideo_Reward(AD_VUNGLE);
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 1000);
    EXPECT_EQ(m->getCoinLabel()->getString(), "900");
    step();
    EXPECT_EQ(m->getCoinLabel()->getString(), "1,000");
    EXPECT_TRUE(m->isHeroPanelShown());

    // An offer wall credit, then two in a row, while the dialog shows.
    pressBack();
    tap(kMoreGold);
    update_OfferWall_Reward(AD_TAPJOY, 250);
    update_OfferWall_Reward(AD_NATIVEX, 50);
    EXPECT_EQ(m->getCoinLabel()->getString(), "1,000");
    step();
    EXPECT_EQ(m->getCoinLabel()->getString(), "1,300");
    EXPECT_TRUE(m->isGunPanelShown());
    EXPECT_EQ(buttonSounds(), 2u);
    // The icon follows the wider number.
    EXPECT_NEAR(m->getCoinIcon()->getBoundingBox().maxX(), m->getCoinLabel()->getBoundingBox().minX() - 10.0f, 0.5f);
}

}  // namespace
