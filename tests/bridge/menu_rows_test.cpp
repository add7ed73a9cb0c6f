// The main menu's coin-offer dialog with a network: each of the nine rows,
// tapped on the real menu, plays the button sound, asks the network check and
// then makes its one request of the Java networks (the recording doubles,
// whose network check answers yes).
#include <string>
#include <vector>

#include "base/LayerAll.h"
#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "engine/core/platform.h"
#include "engine/media/sprite_frame_cache.h"
#include "jvm_support.h"
#include "menu/Scene_MainMenu.h"

using namespace bridge_test;

namespace {

// What the menu asks of Java on its own, whatever is tapped: the interstitial
// row's status every frame, and the banners and interstitial load every 2 s.
bool isBackgroundCall(const std::string& call) {
    for (const char* own :
         {"\"module/SuperSonicAd\" \"isInterstitialAvailable\"", "\"module/AdmobModule\" \"setBannerVisible\"",
          "\"module/Appodeal_Ad\" \"showBanner_Bottom\"", "\"module/SuperSonicAd\" \"loadInterstitial\"",
          "module/SuperSonicAd|isInterstitialAvailable|", "module/AdmobModule|setBannerVisible|",
          "module/Appodeal_Ad|showBanner_Bottom|", "module/SuperSonicAd|loadInterstitial|"}) {
        if (call.find(own) != std::string::npos) return true;
    }
    return false;
}

class MenuRows : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Nothing of the remote chain may leave this machine.
        options().adConfigureUrl = "http://127.0.0.1:9/Ad_Configure_Android.xml";
        options().adUrl = "http://127.0.0.1:9/OT_TarvoLeap_Ad_Android.xml";
        resetAdFlags();
        g_video_type.clear();
        resetRecorder();
        setAnswer("module/Module|isInternetAvailable", true);
        launchWithScene([] {
            engine::Engine::instance()->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
            return Scene_MainMenu::createScene();
        });
        step();
        takeJvmOutput();
    }
    void TearDown() override {
        EXPECT_EQ(takeJvmOutput(), "") << "the Java VM printed warnings";
        GameFixture::TearDown();
        resetAdFlags();
        g_video_type.clear();
        resetRecorder();
    }

    Scene_MainMenu* menu() {
        engine::Scene* scene = runningScene();
        return scene != nullptr ? dynamic_cast<Scene_MainMenu*>(scene->getChildByTag(kLayerAllTag)) : nullptr;
    }
    void tap(engine::Vec2 p) {
        tapAt(p.x, p.y);
        step(2);
    }
    /// The sound, message and Java trace lines from line `from` on, without
    /// the frame number and without the menu's own background calls.
    std::vector<std::string> effectsSince(size_t from) {
        std::vector<std::string> effects;
        const std::vector<std::string>& lines = traceLines();
        for (size_t i = from; i < lines.size(); ++i) {
            const std::string line = lines[i].substr(lines[i].find(' ') + 1);
            const bool effect = line.rfind("java ", 0) == 0 || line.rfind("sound ", 0) == 0 ||
                                line.rfind("message ", 0) == 0 || line.rfind("url ", 0) == 0;
            if (effect && !isBackgroundCall(line)) effects.push_back(line);
        }
        return effects;
    }
    /// What the Java doubles received since the last take, background calls left out.
    std::vector<std::string> receivedCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : takeCalls()) {
            if (!isBackgroundCall(call)) calls.push_back(call);
        }
        return calls;
    }
};

struct RowCase {
    int row;
    const char* videoType;  // g_video_type at the tap
    const char* cls;        // the one request; null: none
    const char* method;
};

TEST_F(MenuRows, EachRowMakesItsOwnRequestAfterTheSoundAndTheNetworkCheck) {
    Scene_MainMenu* m = menu();
    ASSERT_NE(m, nullptr);
    const engine::Size win = engine().getWinSize();
    tap(engine::Vec2(win.width / 2.0f + 140.0f, 550.0f));
    ASSERT_TRUE(m->isGunPanelShown());
    receivedCalls();

    const std::vector<RowCase> cases = {
        {0, "", "module/SuperSonicAd", "showOfferWall"},
        {1, "", "module/NativeX", "showOfferWall"},
        {2, "", "module/TapjoyAd", "showOfferWall"},
        {3, "supersonic", "module/SuperSonicAd", "showAwardedVideo"},
        {3, "nativex", "module/NativeX", "showAwardedVideo"},
        {3, "quillet", "module/Quillet", "showAwardedVideo"},
        {3, "vungle", "module/VungleAd", "showAwardedVideo"},
        // Tapjoy has videos but serves no common one; names match exactly.
        {3, "tapjoy", nullptr, nullptr},
        {3, "SuperSonic", nullptr, nullptr},
        {4, "", "module/Quillet", "showAwardedVideo"},
        {5, "", "module/VungleAd", "showAwardedVideo"},
        {6, "", "module/WhiteComAd", "showOfferWall"},
        {7, "", "module/TrialPayAd", "showOfferWall"},
        {8, "", "module/SuperSonicAd", "showInterstitial"},
    };
    // The dialog's bottom-left corner; row i's frame is 440 x 90 at F + (30, 830 - 100 i).
    const engine::Vec2 f((win.width - 500.0f) / 2.0f, (win.height - 1030.0f) / 2.0f + 40.0f);
    for (const RowCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", video type \"" + c.videoType + "\"");
        g_video_type = c.videoType;
        const size_t from = traceLines().size();
        tap(f + engine::Vec2(30.0f + 220.0f, 830.0f - 100.0f * static_cast<float>(c.row) + 45.0f));

        std::vector<std::string> traced = {"sound \"Sound/button.mp3\" 0",
                                           "java \"module/Module\" \"isInternetAvailable\" \"()Z\""};
        std::vector<std::string> received = {"module/Module|isInternetAvailable|()Z"};
        if (c.cls != nullptr) {
            traced.push_back(std::string("java \"") + c.cls + "\" \"" + c.method + "\" \"()V\"");
            received.push_back(std::string(c.cls) + "|" + c.method + "|()V");
        }
        EXPECT_EQ(effectsSince(from), traced);
        EXPECT_EQ(receivedCalls(), received);
        EXPECT_FALSE(engine().platform()->isMessageBoxShown());
        EXPECT_TRUE(m->isGunPanelShown()) << "the dialog stays open";
    }
}

}  // namespace
