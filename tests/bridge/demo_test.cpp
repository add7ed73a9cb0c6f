// The game's own jar: its demo networks, network check and share page.
#include <ifaddrs.h>
#include <net/if.h>

#include <functional>

#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "bridge/JavaBridge.h"
#include "bridge/Module.h"
#include "engine/core/log.h"
#include "jvm_support.h"

using namespace bridge_test;

namespace {

// Whether an interface other than loopback is up, as the C library sees it.
bool nonLoopbackInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next)
        up = up || ((a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_LOOPBACK) == 0);
    freeifaddrs(list);
    return up;
}

}  // namespace

class DemoNetworks : public RealTimeSteps<LayerFixture> {
protected:
    bool hooked(const std::string& hook) {
        for (const std::string& h : hooks_)
            if (h == hook) return true;
        return false;
    }
};

// First: the demo networks keep their state for the process, and none is
// started yet.
TEST_F(DemoNetworks, TheJarHasEveryMethodAndNativeAndNothingShowsBeforeAStart) {
    EXPECT_TRUE(registerJavaBridgeNatives());
    // Shows before a start do nothing, so every call is harmless here; a
    // missing method would be logged. The starts are called by the tests
    // below.
    const std::vector<std::function<void()>> calls = {
        [] { Module::isInternetAvailable(); },
        [] { Module::admob_Show_Ad_Banner(false); },
        [] { Module::admob_Show_Ad_Interstitial(); },
        [] { Module::supersonic_Show_OfferWall(); },
        [] { Module::supersonic_Show_AwardedVideo(); },
        [] { Module::supersonic_Show_Interstitial(); },
        [] { Module::supersonic_Is_Interstitial_Available(); },
        [] { Module::supersonic_Load_Interstitial(); },
        [] { Module::nativeX_Show_OfferWall(); },
        [] { Module::nativeX_Show_AwardedVideo(); },
        [] { Module::nativeX_Show_Interstitial(); },
        [] { Module::Appodeal_Show_Banner_Top(); },
        [] { Module::Appodeal_Show_Banner_Bottom(); },
        [] { Module::tapjoy_Show_OfferWall(); },
        [] { Module::tapjoy_Show_AwardedVideo(); },
        [] { Module::tapjoy_Show_Interstitial(); },
        [] { Module::quillet_Show_AwardedVideo(); },
        [] { Module::vungle_Show_AwardedVideo(); },
        [] { Module::whitecom_Show_OfferWall(); },
        [] { Module::trialpay_Show_OfferWall(); },
    };
    engine::setLogThreshold(engine::LogLevel::Warning);
    testing::internal::CaptureStderr();
    for (const auto& call : calls) call();
    const std::string logged = testing::internal::GetCapturedStderr();
    engine::setLogThreshold(engine::LogLevel::Error);
    EXPECT_EQ(logged.find("no Java class"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("no static Java method"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("exception"), std::string::npos) << logged;
    EXPECT_EQ(traceMatching(" java ").size(), calls.size());
    stepFor(300);
    EXPECT_TRUE(hooks_.empty()) << "nothing was started, nothing was shown";
    EXPECT_EQ(gun(), 0);
    EXPECT_FALSE(g_is_offer_wall_SuperSonic_init_success || g_is_offer_wall_NativeX_init_success ||
                 g_is_offer_wall_Tapjoy_init_success || g_is_offer_wall_WhiteCom_init_success ||
                 g_is_offer_wall_TrialPay_init_success || g_is_awarded_video_SuperSonic_init_success ||
                 g_is_awarded_video_NativeX_init_success || g_is_awarded_video_Quillet_init_success ||
                 g_is_awarded_video_Vungle_init_success);
}

TEST_F(DemoNetworks, SuperSonicGetsReadyCreditsItsWallRewardsItsVideoAndLoadsInterstitials) {
    perform_Generate_Ad(AD_SUPERSONIC, "demo-supersonic");
    ASSERT_TRUE(stepUntil(
        [] { return g_is_offer_wall_SuperSonic_init_success && g_is_awarded_video_SuperSonic_init_success; }));

    perform_Show_OfferWall(AD_SUPERSONIC);
    ASSERT_TRUE(stepUntil([&] { return gun() == 30; })) << "three credits, ten coins each";
    EXPECT_TRUE(hooked("OfferWall_Reward 0 30"));

    perform_Show_AwardedVideo(AD_SUPERSONIC);
    ASSERT_TRUE(stepUntil([&] { return gun() == 130; }));
    EXPECT_TRUE(hooked("AwardedVideo_Init_Status 0 false"));
    EXPECT_TRUE(hooked("AwardedVideo_Reward 0 100"));
    ASSERT_TRUE(stepUntil([] { return g_is_awarded_video_SuperSonic_init_success; })) << "ready for the next video";

    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_SUPERSONIC));
    perform_Load_Interstitial(AD_SUPERSONIC);
    ASSERT_TRUE(stepUntil([] { return perform_Is_Interstitial_Available(AD_SUPERSONIC); }));
    EXPECT_TRUE(hooked("Interstitial_Init_Status 0 true"));
    perform_Show_Interstitial(AD_SUPERSONIC);
    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_SUPERSONIC));
    ASSERT_TRUE(stepUntil([&] { return hooked("Interstitial_Init_Status 0 false"); }));
}

// An empty id is what the desktop hands every network while no advertising
// file has been applied: the network starts in demo mode and pays out all
// the same, so the coin offers are no dead end.
TEST_F(DemoNetworks, EveryOtherNetworkRewardsOnceStartedWithAnIdOrInDemoMode) {
    struct Case {
        AD_TYPE type;
        const char* id;
        bool* ready;
        bool video;  // a rewarded video, else an offer wall
        int coins;
        const char* hook;
    };
    const std::vector<Case> cases = {
        {AD_NATIVEX, "demo-id", &g_is_offer_wall_NativeX_init_success, false, 25, "OfferWall_Reward 1 25"},
        {AD_NATIVEX, "demo-id", &g_is_awarded_video_NativeX_init_success, true, 100, "OfferWall_Reward 1 100"},
        {AD_TAPJOY, "", &g_is_offer_wall_Tapjoy_init_success, false, 20, "OfferWall_Reward 3 20"},
        {AD_QUILLET, "", &g_is_awarded_video_Quillet_init_success, true, 100, "AwardedVideo_Reward 5 100"},
        {AD_VUNGLE, "demo-id", &g_is_awarded_video_Vungle_init_success, true, 100, "AwardedVideo_Reward 6 100"},
        {AD_WHITECOM, "demo-id", &g_is_offer_wall_WhiteCom_init_success, false, 15, "OfferWall_Reward 7 15"},
        {AD_TRIALPAY, "", &g_is_offer_wall_TrialPay_init_success, false, 30, "OfferWall_Reward 8 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        perform_Generate_Ad(c.type, c.id);
        ASSERT_TRUE(stepUntil([&] { return *c.ready; }));
        const int before = gun();
        if (c.video) {
            perform_Show_AwardedVideo(c.type);
        } else {
            perform_Show_OfferWall(c.type);
        }
        ASSERT_TRUE(stepUntil([&] { return gun() == before + c.coins; }));
        EXPECT_TRUE(hooked(c.hook));
        ASSERT_TRUE(stepUntil([&] { return *c.ready; })) << "ready again";
    }
}

TEST_F(DemoNetworks, TheBannerNetworksStartOnAnEmptyIdWithoutComplaint) {
    engine::setLogThreshold(engine::LogLevel::Warning);
    testing::internal::CaptureStderr();
    Module::admob_Cache_Ad_Banner("");
    Module::Appodeal_Init("");
    Module::adcorvane_Init("");
    Module::Appodeal_Show_Banner_Bottom();
    const std::string logged = testing::internal::GetCapturedStderr();
    engine::setLogThreshold(engine::LogLevel::Error);
    EXPECT_EQ(logged, "") << "a quiet start prints nothing";
}

TEST_F(DemoNetworks, TheNetworkCheckReportsANonLoopbackInterface) {
    EXPECT_EQ(isInternetAvailable(), nonLoopbackInterfaceUp());
}

TEST_F(DemoNetworks, SharingOpensTheWebSharePageForTheLink) {
    Module::FB_Share("Tarvo Leap", "I scored 7!", "https://example.test/app?id=a b&x=1");
    const std::vector<std::string> urls = traceMatching(" url ");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(
        urls[0].find("https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fexample.test%2Fapp%3Fid%3Da+b%26x%3D1"
                     "&quote=I+scored+7%21\""),
        std::string::npos)
        << urls[0];
}
