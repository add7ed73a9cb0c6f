// The whole game with the game's own jar and its demo networks, headless:
// launched as the executable launches it, driven by taps on the real buttons.
// The demo networks count their pauses in engine frames, so frames are
// stepped until a condition holds, within a budget of frames.
//
// The menu's offer rows ask for nothing without a network (a non-loopback
// interface that is up). On such a machine the row's request is made
// directly after the refused tap; TARVO_E2E_EXPECT_OFFLINE=1 (set for the
// run in an empty network namespace) says that this branch must be taken.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/SettingsKeys.h"
#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "engine/core/menu.h"
#include "engine/core/node_dump.h"
#include "engine/media/message_box.h"
#include "engine/platform/platform_desktop.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "jvm_support.h"
#include "menu/Scene_MainMenu.h"
#include "support/temp_dir.h"
#include "ui/CustomButton.h"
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

// A plain build: no remote addresses, the networks started with the empty
// ids the intro finds, so they run as their demos.
class PlainBuild : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        options().adConfigureUrl.clear();
        options().adUrl.clear();
        options().frameSize = engine::Size(360.0f, 640.0f);  // small pictures, quick runs
    }

    /// Launches the game on a data folder of its own and brings it to
    /// `screen`; false when it did not get there.
    bool reach(const std::string& screen) {
        folders_.push_back(std::make_unique<test_support::TempDir>("tarvo-plain"));
        options().dataDir = folders_.back()->path();
        launchGame();
        if (!stepUntil([&] { return live<Scene_MainMenu>() != nullptr; })) return false;
        Scene_MainMenu* menu = live<Scene_MainMenu>();
        if (screen == "menu") return true;
        if (screen == "shop" || screen == "offers") {
            tap(centreOf(screen == "shop" ? menu->getStoreLabel() : menu->getMoreGoldLabel()));
            return screen == "shop" ? menu->isHeroPanelShown() : menu->isGunPanelShown();
        }
        if (screen == "info") {
            const engine::Rect title = menu->getTitleTouchArea();
            for (int i = 0; i < 19; ++i) tap(engine::Vec2(title.midX(), title.midY()));
            return engine().platform()->isMessageBoxShown();
        }
        tap(centreOf(menu->getPlayLabel()));
        Scene_MainGame* game = nullptr;
        if (!stepUntil([&] { return (game = live<Scene_MainGame>()) != nullptr; })) return false;
        if (screen == "ready") return true;
        tap(engine::Vec2(W() * 0.75f, H() / 2.0f));
        step(20);
        if (game->hero != nullptr) game->hero->dead();
        game->gameOver();
        return stepUntil([&] { return game->gameOverButtons[0]->isVisible(); }, 200);
    }

    /// The places on screen a player can press: the highlight's places, the
    /// game's buttons that show, the message box's OK.
    std::vector<engine::Vec2> buttons(std::vector<std::string>& names) {
        std::vector<engine::Vec2> at;
        names.clear();
        if (engine().platform()->isMessageBoxShown()) {
            auto* desktop = dynamic_cast<engine::DesktopPlatform*>(engine().platform());
            const engine::Rect ok = desktop->messageBoxes().okButtonRect();
            at.emplace_back(ok.midX(), ok.midY());
            names.push_back("OK");
            return at;
        }
        LayerAll* layer = runningLayerAll();
        std::vector<engine::Node*> nodes = layer->getMenu()->availableFocusItems();
        for (engine::Node* button : layer->getButtonManager()->getButtons()) {
            if (button->isVisible() && std::find(nodes.begin(), nodes.end(), button) == nodes.end())
                nodes.push_back(button);
        }
        for (engine::Node* node : nodes) {
            const engine::Rect box =
                node->nodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2(), node->getContentSize()));
            at.emplace_back(box.midX(), box.midY());
            engine::NodeDescription description;
            node->describe(description);
            names.push_back(description.type + " at (" + std::to_string(int(box.midX())) + ", " +
                            std::to_string(int(box.midY())) + ")");
        }
        return at;
    }

    /// What the next frames leave: their trace lines and the picture after them.
    std::pair<std::vector<std::string>, std::string> outcome(size_t traceFrom) {
        step(45);
        const std::string path = dataDir() + "/after.png";
        EXPECT_TRUE(screenshot(path));
        std::ifstream in(path, std::ios::binary);
        std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string>& lines = traceLines();
        return {std::vector<std::string>(lines.begin() + static_cast<long>(traceFrom), lines.end()), picture};
    }

private:
    std::vector<std::unique_ptr<test_support::TempDir>> folders_;  // one a launch, kept to the end
};

// Every button of every screen does something a player sees or hears: with
// it pressed, the frames after differ from the same frames without, in the
// trace (a scene, a setting, a sound, a call, a message) or in the picture.
TEST_F(PlainBuild, EveryButtonOfEveryScreenDoesSomething) {
    // The demo networks live for the process: once started and ready they
    // stay so, and every launch after this one starts from that same state.
    ASSERT_TRUE(reach("over"));
    ASSERT_TRUE(stepUntil([] { return g_is_awarded_video_SuperSonic_init_success; }));
    for (const std::string screen : {"menu", "shop", "offers", "info", "ready", "over"}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(reach(screen));
        std::vector<std::string> names;
        const size_t count = buttons(names).size();
        EXPECT_GT(count, 0u);
        const auto untouched = outcome(traceLines().size());
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(names[i]);
            ASSERT_TRUE(reach(screen));
            std::vector<std::string> again;
            const std::vector<engine::Vec2> at = buttons(again);
            ASSERT_EQ(again, names) << "the same screen shows the same buttons";
            const size_t mark = traceLines().size();
            tapAt(at[i].x, at[i].y);
            const auto pressed = outcome(mark);
            EXPECT_TRUE(pressed.first != untouched.first || pressed.second != untouched.second)
                << "pressing it changed nothing";
        }
    }
}

// "PLAY AGAIN watch a video" is live without any advertising file: the
// demo SuperSonic's video serves the common video, and it pays.
TEST_F(PlainBuild, TheMovieButtonPlaysTheDemoVideoAndPays) {
    ASSERT_TRUE(reach("over"));
    EXPECT_EQ(g_video_type, "supersonic");
    Scene_MainGame* game = live<Scene_MainGame>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([] { return g_is_awarded_video_SuperSonic_init_success; }));
    step();
    auto* movie = dynamic_cast<CustomButton*>(game->gameOverButtons[3]);
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->getEnabled());
    const int before = settings().getInt(SettingsKey::Gun);
    tap(centreOf(movie));
    ASSERT_TRUE(stepUntil([&] { return count("scene Scene_MainGame") == 2u; }));
    EXPECT_EQ(settings().getInt(SettingsKey::Gun), before + 100);
}

}  // namespace
