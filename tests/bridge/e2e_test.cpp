// The whole game with the game's own jar and its demo networks, headless:
// launched as the executable launches it, driven by taps on the real buttons.
// The demo networks count their pauses in engine frames, so frames are
// stepped until a condition holds, within a budget of frames.
//
// The menu's offer rows ask for nothing without a network (a non-loopback
// interface that is up). On such a machine the row's request is made
// directly after the refused tap; TARVO_E2E_EXPECT_OFFLINE=1 (set for the
// run in an empty network namespace) says that this branch must be taken.
#include <cstdlib>
#include <string>

#include "base/SettingsKeys.h"
#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "jvm_support.h"
#include "menu/Scene_MainMenu.h"
#include "ui/TextUtils.h"

using namespace bridge_test;

namespace {

class EndToEnd : public FrameSteps<GameFixture> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Object_Pool<Shuriken>::clearPool();
        // The remote chain runs on every live layer; nothing of it may leave
        // this machine (port 9 on the loopback refuses at once).
        options().adConfigureUrl = "http://127.0.0.1:9/Ad_Configure_Android.xml";
        options().adUrl = "http://127.0.0.1:9/OT_TarvoLeap_Ad_Android.xml";
        // The readiness flags are left as they are: like the demo networks
        // they mirror, they live for the process.
        g_video_type.clear();
        takeJvmOutput();
    }
    void TearDown() override {
        EXPECT_EQ(takeJvmOutput(), "") << "the Java VM printed warnings";
        GameFixture::TearDown();
        Object_Pool<Shuriken>::clearPool();
        g_video_type.clear();
    }

    /// The layer of the running scene when it is of type `Layer` and live.
    template <class Layer>
    Layer* live() {
        engine::Scene* scene = runningScene();
        auto* layer = scene != nullptr ? dynamic_cast<Layer*>(scene->getChildByTag(kLayerAllTag)) : nullptr;
        return layer != nullptr && layer->isRunning() ? layer : nullptr;
    }
    /// A tap and the two frames that deliver it.
    void tap(engine::Vec2 p) {
        tapAt(p.x, p.y);
        step(2);
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return engine::Vec2(box.midX(), box.midY());
    }
    size_t count(const std::string& text) { return traceMatching(text).size(); }
    /// The value of the last "set Gun" trace line, or -1.
    long lastGunWrite() {
        const std::vector<std::string> sets = traceMatching(" set Gun ");
        if (sets.empty()) return -1;
        return std::stol(sets.back().substr(sets.back().rfind(' ') + 1));
    }
    float W() { return engine().getWinSize().width; }
    float H() { return engine().getWinSize().height; }
};

TEST_F(EndToEnd, TheGameOverMovieButtonRewardsAndStartsAFreshRound) {
    options().setStrings = {{SettingsKey::Ad_SuperSonic, "demo-supersonic"}};
    launchGame();
    ASSERT_TRUE(stepUntil([&] { return live<Scene_MainMenu>() != nullptr; }));
    EXPECT_EQ(count("\"module/SuperSonicAd\" \"init\" \"(Ljava/lang/String;)V\" \"demo-supersonic\""), 1u);
    // The remote file names the video network; here it cannot be fetched.
    g_video_type = "supersonic";

    tap(live<Scene_MainMenu>()->getPlayLabel()->getPosition());
    Scene_MainGame* game = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (game = live<Scene_MainGame>()) != nullptr; }));
    EXPECT_EQ(count("scene Scene_MainGame"), 1u);

    // Start the round and let the shurikens end it; the buttons come 1 s later.
    tap(engine::Vec2(W() * 0.75f, H() / 2.0f));
    ASSERT_TRUE(game->isStarted);
    for (int i = 0; i < 60 * 60 && !game->isGameOver; ++i) step();
    ASSERT_TRUE(game->isGameOver);
    const int score = game->score;
    step(61);
    ASSERT_EQ(game->gameOverButtons.size(), 4u);
    ASSERT_TRUE(game->gameOverButtons[3]->isVisible()) << "the movie button";
    ASSERT_EQ(settings().getInt(SettingsKey::Gun), score);
    ASSERT_TRUE(stepUntil([] { return g_is_awarded_video_SuperSonic_init_success; })) << "the video became ready";

    tap(engine::Vec2(W() / 2.0f, H() / 2.0f));
    // The reward credits 100 coins and the game layer starts a new round in
    // a new scene.
    ASSERT_TRUE(stepUntil([&] { return count("scene Scene_MainGame") == 2u; }));
    EXPECT_EQ(count("\"module/SuperSonicAd\" \"showAwardedVideo\""), 1u);
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), score + 100);
    EXPECT_EQ(lastGunWrite(), score + 100);
    Scene_MainGame* fresh = live<Scene_MainGame>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Scene_MainGame::getInstance(), fresh);
    EXPECT_FALSE(fresh->isStarted);
    EXPECT_FALSE(fresh->isGameOver);
    EXPECT_EQ(fresh->lblScore->getString(), "0");
    EXPECT_FALSE(fresh->gameOverButtons[3]->isVisible()) << "the ready screen hides the movie button";

    // The fresh round plays: a tap starts it.
    tap(engine::Vec2(W() * 0.75f, H() / 2.0f));
    EXPECT_TRUE(fresh->isStarted);
    // The video gets ready again, and one reward made one round only.
    EXPECT_TRUE(stepUntil([] { return g_is_awarded_video_SuperSonic_init_success; }));
    step(DemoFrames::kShow * 2);
    EXPECT_EQ(count("scene Scene_MainGame"), 2u);
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), score + 100);
}

TEST_F(EndToEnd, AnOfferWallCreditRaisesTheMenusBalance) {
    options().setStrings = {{SettingsKey::Ad_Tapjoy, "demo-tapjoy"}};
    options().setInts = {{SettingsKey::Gun, "1990"}};
    launchGame();
    Scene_MainMenu* menu = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (menu = live<Scene_MainMenu>()) != nullptr; }));
    EXPECT_EQ(menu->getCoinLabel()->getString(), "1,990");

    // More Gold+ opens the offers; the Tapjoy row shows when its wall is ready.
    tap(engine::Vec2(W() / 2.0f + 140.0f, 550.0f));
    ASSERT_TRUE(menu->isGunPanelShown());
    constexpr int kTapjoyRow = 2;
    engine::Label* status = menu->getRowStatusLabel(kTapjoyRow);
    ASSERT_TRUE(stepUntil([&] { return status->getString() == "Tapjoy is ready"; })) << status->getString();

    const bool online = isInternetAvailable();
    const char* expectOffline = std::getenv("TARVO_E2E_EXPECT_OFFLINE");
    if (expectOffline != nullptr && std::string(expectOffline) == "1") {
        ASSERT_FALSE(online) << "the run without a network sees one";
    }
    RecordProperty("network", online ? "up" : "none");

    tap(centreOf(menu->getGunRows()[kTapjoyRow]));
    if (online) {
        EXPECT_EQ(count("\"module/TapjoyAd\" \"showOfferWall\""), 1u);
    } else {
        // Refused with the message box, and nothing asked of the network.
        EXPECT_EQ(count("message \"Error\""), 1u);
        EXPECT_EQ(count("\"module/TapjoyAd\" \"showOfferWall\""), 0u);
        step(DemoFrames::kShow * 2);
        EXPECT_EQ(settings().getInt(SettingsKey::Gun), 1990);
        // What the row asks for once the check passes.
        perform_Show_OfferWall(AD_TAPJOY);
    }

    // The wall credits 20 coins a little later; the label follows at the
    // menu's next action step.
    ASSERT_TRUE(stepUntil([&] { return menu->getCoinLabel()->getString() == "2,010"; }))
        << menu->getCoinLabel()->getString();
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), 2010);
    EXPECT_EQ(lastGunWrite(), 2010);
    EXPECT_EQ(live<Scene_MainMenu>(), menu) << "the menu stays";
    EXPECT_TRUE(menu->isGunPanelShown()) << "the dialog stays open";

    // A later start of the app shows the stored balance.
    options().setInts.clear();
    options().setStrings.clear();
    launchGame();
    ASSERT_TRUE(stepUntil([&] { return (menu = live<Scene_MainMenu>()) != nullptr; }));
    EXPECT_EQ(menu->getCoinLabel()->getString(), "2,010");
}

}  // namespace
