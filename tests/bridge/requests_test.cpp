// Ad, share and link requests: which Java call each request becomes.
#include <functional>
#include <map>

#include "bridge/AdRequests.h"
#include "engine/core/platform.h"
#include "jvm_support.h"

using namespace bridge_test;

namespace {

// JNI signatures, spliced into the expected records. A record reads class|method|signature and
// then one |value per argument, so init with "id-7" on network 0 is
// "module/SuperSonicAd|init|(Ljava/lang/String;)V|id-7".
const std::string kS = "(Ljava/lang/String;)V";
const std::string k3S = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
// A call without arguments ends at its signature, with no trailing bar.
const std::string kNetwork = "module/Module|isInternetAvailable|()Z";

// What each request kind calls for the networks 0 to 8; absent: nothing.
struct Kind {
    // Shown only in the failure trace; the banner rows add the position they pass.
    const char* name;
    std::function<void(AD_TYPE)> request;
    // Keyed by the numeric value of AD_TYPE. A key left out is an expectation too: that network
    // must cause no Java call for this request.
    std::map<int, std::string> calls;
};

// Each lambda fixes the arguments other than the network, so one loop can drive every kind. The
// bool from perform_Is_Interstitial_Available is dropped here, because this table is about calls;
// its value has a test of its own. The banner rows with positions 2 and -1 show how the networks
// differ: Appodeal calls nothing for a position that is neither top nor bottom, while Admob makes
// the same setBannerVisible call with true whatever the position.
std::vector<Kind> kinds() {
    return {
        {"perform_Generate_Ad",
         [](AD_TYPE t) { perform_Generate_Ad(t, "id-7"); },
         {{0, "module/SuperSonicAd|init|" + kS + "|id-7"},
          {1, "module/NativeX|init|" + kS + "|id-7"},
          {2, "module/Appodeal_Ad|init|" + kS + "|id-7"},
          {3, "module/TapjoyAd|init|" + kS + "|id-7"},
          {4, "module/AdmobModule|initBanner|" + kS + "|id-7"},
          {5, "module/Quillet|init|" + kS + "|id-7"},
          {6, "module/VungleAd|init|" + kS + "|id-7"},
          {7, "module/WhiteComAd|init|" + kS + "|id-7"},
          {8, "module/TrialPayAd|init|" + kS + "|id-7"}}},
        {"perform_Show_OfferWall",
         [](AD_TYPE t) { perform_Show_OfferWall(t); },
         {{0, "module/SuperSonicAd|showOfferWall|()V"},
          {1, "module/NativeX|showOfferWall|()V"},
          {3, "module/TapjoyAd|showOfferWall|()V"},
          {7, "module/WhiteComAd|showOfferWall|()V"},
          {8, "module/TrialPayAd|showOfferWall|()V"}}},
        {"perform_Show_AwardedVideo",
         [](AD_TYPE t) { perform_Show_AwardedVideo(t); },
         {{0, "module/SuperSonicAd|showAwardedVideo|()V"},
          {1, "module/NativeX|showAwardedVideo|()V"},
          {3, "module/TapjoyAd|showAwardedVideo|()V"},
          {5, "module/Quillet|showAwardedVideo|()V"},
          {6, "module/VungleAd|showAwardedVideo|()V"}}},
        {"perform_Show_Interstitial",
         [](AD_TYPE t) { perform_Show_Interstitial(t); },
         {{0, "module/SuperSonicAd|showInterstitial|()V"},
          {1, "module/NativeX|showInterstitial|()V"},
          {3, "module/TapjoyAd|showInterstitial|()V"},
          {4, "module/AdmobModule|showInterstitial|()V"}}},
        {"perform_Load_Interstitial",
         [](AD_TYPE t) { perform_Load_Interstitial(t); },
         {{0, "module/SuperSonicAd|loadInterstitial|()V"}}},
        {"perform_Is_Interstitial_Available",
         [](AD_TYPE t) { perform_Is_Interstitial_Available(t); },
         {{0, "module/SuperSonicAd|isInterstitialAvailable|()Z"}}},
        {"perform_Show_Banner top",
         [](AD_TYPE t) { perform_Show_Banner(t, BANNER_TOP); },
         {{2, "module/Appodeal_Ad|showBanner_Top|()V"}, {4, "module/AdmobModule|setBannerVisible|(Z)V|true"}}},
        {"perform_Show_Banner bottom",
         [](AD_TYPE t) { perform_Show_Banner(t, BANNER_BOTTOM); },
         {{2, "module/Appodeal_Ad|showBanner_Bottom|()V"}, {4, "module/AdmobModule|setBannerVisible|(Z)V|true"}}},
        {"perform_Show_Banner position 2",
         [](AD_TYPE t) { perform_Show_Banner(t, static_cast<BANNER_POSITION>(2)); },
         {{4, "module/AdmobModule|setBannerVisible|(Z)V|true"}}},
        {"perform_Show_Banner position -1",
         [](AD_TYPE t) { perform_Show_Banner(t, static_cast<BANNER_POSITION>(-1)); },
         {{4, "module/AdmobModule|setBannerVisible|(Z)V|true"}}},
    };
}

}  // namespace

// Adds nothing to BridgeFixture; it only gives these tests their own suite name. They all follow
// one pattern: set the answers Java should give, make a request, then compare the recorded calls,
// hooks and trace lines.
class BridgeRequests : public BridgeFixture {};

// Compares whole lists, so a second call or a call to a wrong class fails as surely as a missing
// one. For perform_Show_AwardedVideo, type 5 must give exactly the Quillet record and type 4 an
// empty list.
TEST_F(BridgeRequests, EachRequestCallsTheOneFunctionItsNetworkOffers) {
    for (const Kind& kind : kinds()) {
        // Runs past both ends of the known networks 0 to 8: -2, -1 and 9 to 12 have no entry in
        // any row, so a value outside the enum must be ignored by every request.
        for (int type = -2; type <= 12; ++type) {
            SCOPED_TRACE(std::string(kind.name) + " with " + std::to_string(type));
            kind.request(static_cast<AD_TYPE>(type));
            const auto expected = kind.calls.find(type);
            // Taking the calls also has to clear them, or the record of one type would show up in
            // the comparison for the next.
            EXPECT_EQ(takeCalls(), expected == kind.calls.end() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{expected->second});
        }
    }
}

TEST_F(BridgeRequests, InterstitialAvailabilityIsSuperSonicsAnswerOnly) {
    setAnswer("module/SuperSonicAd|isInterstitialAvailable", true);
    EXPECT_TRUE(perform_Is_Interstitial_Available(AD_SUPERSONIC));
    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_NATIVEX));
    // Two requests but one record: the NativeX query above was answered false without asking Java.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"module/SuperSonicAd|isInterstitialAvailable|()Z"});
    // Turning the answer round shows that the result follows Java on each query and is not
    // remembered from the first.
    setAnswer("module/SuperSonicAd|isInterstitialAvailable", false);
    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_SUPERSONIC));
}

// The match is on the whole string and respects case, so "Vungle" and "vungle " with its trailing
// space start nothing, as does the empty name. "tapjoy" starts nothing either, although
// perform_Show_AwardedVideo does reach TapjoyAd for type 3: the two routes support different
// networks.
TEST_F(BridgeRequests, TheCommonVideoGoesToTheNetworkNamedExactly) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"supersonic", {"module/SuperSonicAd|showAwardedVideo|()V"}},
        {"nativex", {"module/NativeX|showAwardedVideo|()V"}},
        {"quillet", {"module/Quillet|showAwardedVideo|()V"}},
        {"vungle", {"module/VungleAd|showAwardedVideo|()V"}},
        {"Vungle", {}},
        {"vungle ", {}},
        {"tapjoy", {}},
    };
    for (const auto& [type, calls] : cases) {
        SCOPED_TRACE("g_video_type \"" + type + "\"");
        // The request takes no argument and reads this global, so it must be set before the call.
        g_video_type = type;
        perform_Show_AwardedVideo_Common();
        EXPECT_EQ(takeCalls(), calls);
    }
}

TEST_F(BridgeRequests, NetworkCheckTellsThePlayerOnlyWhenOffline) {
    // The online half comes first, while no box has been shown yet; after the offline half the box
    // and its trace line would be there already.
    setAnswer("module/Module|isInternetAvailable", true);
    EXPECT_TRUE(check_Internet_Access());
    EXPECT_FALSE(engine().platform()->isMessageBoxShown());
    EXPECT_TRUE(traceMatching(" message ").empty());

    setAnswer("module/Module|isInternetAvailable", false);
    EXPECT_FALSE(check_Internet_Access());
    EXPECT_TRUE(engine().platform()->isMessageBoxShown());
    const std::vector<std::string> messages = traceMatching(" message ");
    // Stops the test here when the count is wrong, since messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u);
    // Searches within the line, because the trace puts other text before the message. In the raw
    // string \n is a backslash and an n, which is how the trace writes a line break.
    EXPECT_NE(messages[0].find(
                  R"(message "Error" "No Internet access!\nPlease check your network connection and try again.")"),
              std::string::npos)
        << messages[0];
    // Calls were not taken between the two halves, so both checks are in the list: one Java query
    // per check, online or offline.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{kNetwork, kNetwork}));
}

// An empty title becomes "Tarvo Leap" and an empty link becomes the store link. An empty text has
// no default and is passed on as it is.
TEST_F(BridgeRequests, SharingFillsTheDefaultsAndTellsTheLayer) {
    setAnswer("module/Module|isInternetAvailable", true);
    const std::string storeLink = std::string(TARVO_STORE_HOST) + "/store/apps/details?id=com.Harrowgate.TarvoLeap";
    EXPECT_EQ(default_Share_Link(), storeLink);

    perform_ShareFB("", "I scored 12 in Tarvo Leap!", "");
    // The order matters: the network is asked before the share goes out.
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{kNetwork, "module/Module|shareFacebook_Link|" + k3S +
                                                      "|Tarvo Leap|I scored 12 in Tarvo Leap!|" + storeLink}));
    // The layer's hook is told once for each share, with "FB" as its name.
    EXPECT_EQ(takeHooks(), std::vector<std::string>{"FB"});

    perform_ShareFB("Mine", "", "https://example.test/page");
    // The two bars in a row after "Mine" are the empty text, still sent as an argument of its own.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{kNetwork, "module/Module|shareFacebook_Link|" + k3S +
                                                                   "|Mine||https://example.test/page"}));
    EXPECT_EQ(takeHooks(), std::vector<std::string>{"FB"});
    EXPECT_FALSE(engine().platform()->isMessageBoxShown());
}

// Each request asks for the network itself and stops on a false answer, so two requests give two
// queries and two message boxes, but no share call, no hook and no opened link.
TEST_F(BridgeRequests, OfflineSharingAndLinksShowTheBoxAndDoNothingElse) {
    setAnswer("module/Module|isInternetAvailable", false);
    perform_ShareFB("", "text", "");
    perform_Open_URL("https://example.test/more-games");
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{kNetwork, kNetwork}));
    EXPECT_TRUE(takeHooks().empty());
    EXPECT_TRUE(traceMatching(" url ").empty());
    EXPECT_EQ(traceMatching(" message ").size(), 2u);
}

TEST_F(BridgeRequests, OnlineLinksAreHandedToThePlatform) {
    setAnswer("module/Module|isInternetAvailable", true);
    perform_Open_URL("https://example.test/more-games");
    // Opening a link is seen in the engine's trace and not among the Java calls.
    const std::vector<std::string> urls = traceMatching(" url ");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find(R"(url "https://example.test/more-games")"), std::string::npos) << urls[0];
    EXPECT_FALSE(engine().platform()->isMessageBoxShown());
}
