// The game's own jar: its demo networks, network check and share page.
#include <ifaddrs.h>
#include <net/if.h>

#include <functional>

#include "bridge/AdCallbacks.h"
#include "bridge/AdNetworks.h"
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
    // A failed query counts as no network.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next)
        up = up || ((a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_LOOPBACK) == 0);
    // The entries belong to the list, so it is freed once, after the walk has finished.
    freeifaddrs(list);
    return up;
}

}  // namespace

class DemoNetworks : public FrameSteps<LayerFixture> {
protected:
    // Looks for an exact match anywhere in the hooks recorded so far and removes nothing, so it
    // tells that a hook ran, not when or how often.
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
    // Every call the table's rows offer, each made once.
    std::vector<std::function<void()>> calls = {[] { Module::isInternetAvailable(); }};
    for (const AdNetwork& network : adNetworks()) {
        if (network.type == kNoAdType) continue;
        const AD_TYPE t = static_cast<AD_TYPE>(network.type);
        if (network.has(kAdOfferWall)) calls.push_back([t] { perform_Show_OfferWall(t); });
        if (network.has(kAdRewardedVideo)) calls.push_back([t] { perform_Show_AwardedVideo(t); });
        if (network.has(kAdInterstitial)) calls.push_back([t] { perform_Show_Interstitial(t); });
        if (network.has(kAdLoadsInterstitial)) {
            calls.push_back([t] { perform_Is_Interstitial_Available(t); });
            calls.push_back([t] { perform_Load_Interstitial(t); });
        }
        if (network.has(kAdBanner)) calls.push_back([t] { perform_Show_Banner(t, BANNER_TOP); });
        if (network.has(kAdBanner | kAdPlacesBanner)) calls.push_back([t] { perform_Show_Banner(t, BANNER_BOTTOM); });
    }
    engine::setLogThreshold(engine::LogLevel::Warning);
    testing::internal::CaptureStderr();
    for (const auto& call : calls) call();
    const std::string logged = testing::internal::GetCapturedStderr();
    engine::setLogThreshold(engine::LogLevel::Error);
    EXPECT_EQ(logged.find("no Java class"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("no static Java method"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("exception"), std::string::npos) << logged;
    EXPECT_EQ(traceMatching(" java ").size(), calls.size());
    step(DemoFrames::kReady * 2);
    EXPECT_TRUE(hooks_.empty()) << "nothing was started, nothing was shown";
    EXPECT_EQ(gun(), 0);
    EXPECT_FALSE(g_is_offer_wall_SuperSonic_init_success || g_is_offer_wall_NativeX_init_success ||
                 g_is_offer_wall_Tapjoy_init_success || g_is_offer_wall_WhiteCom_init_success ||
                 g_is_offer_wall_TrialPay_init_success || g_is_awarded_video_SuperSonic_init_success ||
                 g_is_awarded_video_NativeX_init_success || g_is_awarded_video_Quillet_init_success ||
                 g_is_awarded_video_Vungle_init_success);
}

// Follows one network through its whole cycle. The order matters: the balance is checked as a
// running total, and each show waits for the readiness that comes before it.
TEST_F(DemoNetworks, SuperSonicGetsReadyCreditsItsWallRewardsItsVideoAndLoadsInterstitials) {
    perform_Generate_Ad(AD_SUPERSONIC, "demo-supersonic");
    // Both flags are awaited because the wall and the video report their readiness through
    // separate callbacks.
    ASSERT_TRUE(stepUntil(
        [] { return g_is_offer_wall_SuperSonic_init_success && g_is_awarded_video_SuperSonic_init_success; }));

    perform_Show_OfferWall(AD_SUPERSONIC);
    // Three credits at ten coins each give 30; the video's fixed 100 then brings the total to 130.
    ASSERT_TRUE(stepUntil([&] { return gun() == 30; })) << "three credits, ten coins each";
    EXPECT_TRUE(hooked("OfferWall_Reward 0 30"));

    perform_Show_AwardedVideo(AD_SUPERSONIC);
    ASSERT_TRUE(stepUntil([&] { return gun() == 130; }));
    // Showing a video uses it up: availability goes to false, the reward follows, and the wait
    // below sees the flag come back for the next one.
    EXPECT_TRUE(hooked("AwardedVideo_Init_Status 0 false"));
    EXPECT_TRUE(hooked("AwardedVideo_Reward 0 100"));
    ASSERT_TRUE(stepUntil([] { return g_is_awarded_video_SuperSonic_init_success; })) << "ready for the next video";

    // Unlike the video, an interstitial does not become ready from the start alone; it has to be
    // loaded first.
    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_SUPERSONIC));
    perform_Load_Interstitial(AD_SUPERSONIC);
    ASSERT_TRUE(stepUntil([] { return perform_Is_Interstitial_Available(AD_SUPERSONIC); }));
    EXPECT_TRUE(hooked("Interstitial_Init_Status 0 true"));
    perform_Show_Interstitial(AD_SUPERSONIC);
    // The availability query already answers false right after the show, while the matching hook
    // arrives later and has to be waited for.
    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_SUPERSONIC));
    ASSERT_TRUE(stepUntil([&] { return hooked("Interstitial_Init_Status 0 false"); }));
}

// The pauses are engine frames: however fast a run steps (here some thousand
// times faster than the clock), a reward lands on the same frame.
TEST_F(DemoNetworks, ARewardLandsAFixedNumberOfFramesAfterTheShow) {
    // Started here or by an earlier test (a network starts once a process):
    // ready in either case once its pause has passed.
    perform_Generate_Ad(AD_SUPERSONIC, "demo-supersonic");
    step(DemoFrames::kReady + 1);
    perform_Show_OfferWall(AD_SUPERSONIC);
    step(DemoFrames::kShow - 1);
    EXPECT_EQ(gun(), 0);
    step();
    EXPECT_EQ(gun(), 30);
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
    for (const AdNetwork& network : adNetworks()) {
        if (network.has(kAdBanner) || network.type == kNoAdType) startAdNetwork(network, "");
    }
    perform_Show_Banner(AD_APPODEAL, BANNER_BOTTOM);
    const std::string logged = testing::internal::GetCapturedStderr();
    engine::setLogThreshold(engine::LogLevel::Error);
    EXPECT_EQ(logged, "") << "a quiet start prints nothing";
}

// Compares Java's answer with the C library's view of the same machine, so the test holds with or
// without a network.
TEST_F(DemoNetworks, TheNetworkCheckReportsANonLoopbackInterface) {
    EXPECT_EQ(isInternetAvailable(), nonLoopbackInterfaceUp());
}

// The link is encoded as one query value: its own ? = and & become %3F %3D and %26, since a bare &
// would end the parameter u, and the space becomes +. The closing quote in the expected text shows
// that the address ends after the quote parameter, so the title is not sent.
TEST_F(DemoNetworks, SharingOpensTheWebSharePageForTheLink) {
    Module::FB_Share("Tarvo Leap", "I scored 7!", "https://example.test/app?id=a b&x=1");
    const std::vector<std::string> urls = traceMatching(" url ");
    // One share opens exactly one page.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(
        urls[0].find("https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fexample.test%2Fapp%3Fid%3Da+b%26x%3D1"
                     "&quote=I+scored+7%21\""),
        std::string::npos)
        << urls[0];
}
