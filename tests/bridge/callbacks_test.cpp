// The callbacks as Java calls them: flags, coin credits and layer hooks.
#include <climits>

#include "bridge/AdCallbacks.h"
#include "bridge/AdNetworks.h"
#include "engine/core/log.h"
#include "jvm_support.h"

using namespace bridge_test;

class BridgeCallbacks : public BridgeFixture {};

// Fires each callback once against the same layer and checks four effects together: the log line,
// the change in coins, the hook name and the hook's arguments. The rows share one balance, so
// coins are measured as a difference.
TEST_F(BridgeCallbacks, CreditsAndHooksOfEveryCallback) {
    struct Case {
        const char* callback;
        int a, b;
        bool flag;
        int coins;         // added to "Gun"
        std::string hook;  // empty: no hook call
    };
    // A SuperSonic wall credit is worth ten coins, so 5 credits give 50, and the second number
    // (99) has no effect. With its flag false nothing is credited and no hook runs, while zero
    // credits with the flag true still call the hook with 0. The other walls pay one coin per
    // unit, and a negative amount such as -3 is subtracted.
    const std::vector<Case> cases = {
        {"JNISuperSonicOnOfferwallAdCredited", 5, 99, true, 50, "OfferWall_Reward 0 50"},
        {"JNISuperSonicOnOfferwallAdCredited", 5, 99, false, 0, ""},
        {"JNISuperSonicOnOfferwallAdCredited", 0, 0, true, 0, "OfferWall_Reward 0 0"},
        {"JNINativeXAdCredited", 0, 0, false, 0, "OfferWall_Reward 1 0"},
        {"JNINativeXAdCredited", 40, 0, false, 40, "OfferWall_Reward 1 40"},
        {"JNITapjoyAdCredited", 7, 0, false, 7, "OfferWall_Reward 3 7"},
        {"JNIWhiteComOnOfferwallAdCredited", -3, 0, false, -3, "OfferWall_Reward 7 -3"},
        {"JNITrialPayOnOfferwallAdCredited", 12, 0, false, 12, "OfferWall_Reward 8 12"},
        {"JNISuperSonicOnRewardedVideoAdRewarded", 0, 0, false, 100, "AwardedVideo_Reward 0 100"},
        {"JNIQuilletOnRewardedVideoAdRewarded", 0, 0, false, 100, "AwardedVideo_Reward 5 100"},
        {"JNIVungleOnRewardedVideoAdRewarded", 0, 0, false, 100, "AwardedVideo_Reward 6 100"},
        {"JNISuperSonicOnOfferwallInitSuccess", 0, 0, false, 0, "OfferWall_Init_Success 0"},
        {"JNINativeXOnOfferwallInitSuccess", 0, 0, false, 0, "OfferWall_Init_Success 1"},
        {"JNITapjoyOnOfferwallInitSuccess", 0, 0, false, 0, "OfferWall_Init_Success 3"},
        {"JNIWhiteComOnOfferwallInitSuccess", 0, 0, false, 0, "OfferWall_Init_Success 7"},
        {"JNITrialPayOnOfferwallInitSuccess", 0, 0, false, 0, "OfferWall_Init_Success 8"},
        {"JNISuperSonicOnVideoAvailabilityChanged", 0, 0, true, 0, "AwardedVideo_Init_Status 0 true"},
        {"JNINativeXOnVideoAvailabilityChanged", 0, 0, false, 0, "AwardedVideo_Init_Status 1 false"},
        {"JNIQuilletOnVideoAvailabilityChanged", 0, 0, true, 0, "AwardedVideo_Init_Status 5 true"},
        {"JNIVungleOnVideoAvailabilityChanged", 0, 0, true, 0, "AwardedVideo_Init_Status 6 true"},
        {"JNISuperSonicOnInterstitialAvailability", 0, 0, true, 0, "Interstitial_Init_Status 0 true"},
        {"JNISuperSonicOnInterstitialAdClicked", 0, 0, false, 0, "Interstitial_Reward 0"},
    };
    // The callbacks' own log lines need the Info level to reach stderr; the level goes back to
    // Error after the loop so that later tests stay quiet.
    engine::setLogThreshold(engine::LogLevel::Info);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " " + std::to_string(c.a) + (c.flag ? " true" : " false"));
        const int before = gun();
        // The capture spans just the callback, so the name found in it cannot come from an earlier
        // row.
        testing::internal::CaptureStderr();
        fire(c.callback, c.a, c.b, c.flag);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(c.callback), std::string::npos) << "each callback logs its own name";
        EXPECT_EQ(gun() - before, c.coins);
        // Comparing whole vectors also catches a hook that runs twice, or one that runs where none
        // is expected.
        EXPECT_EQ(takeHooks(), c.hook.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hook});
    }
    engine::setLogThreshold(engine::LogLevel::Error);
}

TEST_F(BridgeCallbacks, EveryNativeOfTheTableReachesTheRewardAndFlagOfItsNetwork) {
    // Each native is fired from its own Java class (a native the table names
    // but the class does not declare, or one left unbound, fails the call)
    // with the ints 7 and 3 and the flag set.
    for (const AdCallback& callback : adCallbacks()) {
        SCOPED_TRACE(callback.name);
        resetAdFlags();
        const AdNetwork& network = *callback.network;
        const std::string type = std::to_string(network.type);
        int coins = 0;
        std::string hook;
        bool* flag = nullptr;
        switch (callback.report) {
            case AdReport::OfferWallReady:
                hook = "OfferWall_Init_Success " + type;
                flag = network.offerWallReady;
                break;
            case AdReport::OfferWallCredit:
                coins = 7;
                hook = "OfferWall_Reward " + type + " 7";
                break;
            case AdReport::OfferWallCreditInTens:
                coins = 70;
                hook = "OfferWall_Reward " + type + " 70";
                break;
            case AdReport::VideoAvailability:
                hook = "AwardedVideo_Init_Status " + type + " true";
                flag = network.videoReady;
                break;
            case AdReport::VideoRewarded:
                coins = 100;
                hook = "AwardedVideo_Reward " + type + " 100";
                break;
            case AdReport::InterstitialAvailability:
                hook = "Interstitial_Init_Status " + type + " true";
                break;
            case AdReport::InterstitialClicked:
                hook = "Interstitial_Reward " + type;
                break;
        }
        const int before = gun();
        fire(callback.name, 7, 3, true);
        EXPECT_EQ(gun() - before, coins);
        EXPECT_EQ(takeHooks(), std::vector<std::string>{hook});
        if (flag != nullptr) {
            EXPECT_TRUE(*flag);
        }
        EXPECT_FALSE(traceMatching(std::string(" callback \"") + callback.name + "\"").empty());
    }
}

// Credits from different networks go to the same stored balance: 30 + 25 + 100 = 155. The trace
// check shows that the final sum was written to the settings, not just kept in memory.
TEST_F(BridgeCallbacks, CreditsAreStoredAndAddUp) {
    settings().setInt("Gun", 30);
    fire("JNINativeXAdCredited", 25);
    fire("JNIVungleOnRewardedVideoAdRewarded");
    EXPECT_EQ(gun(), 155);
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"OfferWall_Reward 1 25", "AwardedVideo_Reward 6 100"}));
    EXPECT_FALSE(traceMatching(" set Gun 155").empty());
}

// Additions saturate at both ends of int. From INT_MAX - 10 a reward of 100 stops at INT_MAX, yet
// the hook still reports the full 100, not the 10 that fitted.
TEST_F(BridgeCallbacks, TheBalanceStopsAtTheIntLimitsInsteadOfWrapping) {
    settings().setInt("Gun", INT_MAX - 10);
    fire("JNIQuilletOnRewardedVideoAdRewarded");
    EXPECT_EQ(gun(), INT_MAX);
    // Here the multiplication itself saturates, before the addition: the hook is expected to
    // receive INT_MAX as the amount.
    fire("JNISuperSonicOnOfferwallAdCredited", INT_MAX, 0, true);  // ten times the credits overflows an int
    EXPECT_EQ(gun(), INT_MAX);
    EXPECT_EQ(takeHooks(),
              (std::vector<std::string>{"AwardedVideo_Reward 5 100", "OfferWall_Reward 0 " + std::to_string(INT_MAX)}));
    // The lower end: INT_MIN + 5 - 100 would wrap to a large positive balance, so it has to stop
    // at INT_MIN.
    settings().setInt("Gun", INT_MIN + 5);
    fire("JNIWhiteComOnOfferwallAdCredited", -100);
    EXPECT_EQ(gun(), INT_MIN);
}

// Walks each network's flags through their life. A video flag copies the last availability report,
// while an offer-wall flag is set by its init callback and has no callback that clears it.
TEST_F(BridgeCallbacks, VideoFlagsFollowAvailabilityAndOfferWallFlagsNeverClear) {
    struct Flags {
        const char* init;  // offer-wall init callback, or null
        bool* offerWall;
        const char* availability;  // video availability callback, or null
        bool* video;
    };
    // Null pairs mark what a network has no callback for; the loop tests the pointers before using
    // them, so a new row may leave out either half.
    const std::vector<Flags> networks = {
        {"JNISuperSonicOnOfferwallInitSuccess", &g_is_offer_wall_SuperSonic_init_success,
         "JNISuperSonicOnVideoAvailabilityChanged", &g_is_awarded_video_SuperSonic_init_success},
        {"JNINativeXOnOfferwallInitSuccess", &g_is_offer_wall_NativeX_init_success,
         "JNINativeXOnVideoAvailabilityChanged", &g_is_awarded_video_NativeX_init_success},
        {"JNITapjoyOnOfferwallInitSuccess", &g_is_offer_wall_Tapjoy_init_success, nullptr, nullptr},
        {"JNIWhiteComOnOfferwallInitSuccess", &g_is_offer_wall_WhiteCom_init_success, nullptr, nullptr},
        {"JNITrialPayOnOfferwallInitSuccess", &g_is_offer_wall_TrialPay_init_success, nullptr, nullptr},
        {nullptr, nullptr, "JNIQuilletOnVideoAvailabilityChanged", &g_is_awarded_video_Quillet_init_success},
        {nullptr, nullptr, "JNIVungleOnVideoAvailabilityChanged", &g_is_awarded_video_Vungle_init_success},
    };
    for (const Flags& n : networks) {
        SCOPED_TRACE(n.init != nullptr ? n.init : n.availability);
        if (n.init != nullptr) {
            EXPECT_FALSE(*n.offerWall);
            fire(n.init);
            EXPECT_TRUE(*n.offerWall);
            // A repeated init report must leave the flag set rather than toggle it; the check at
            // the end of the loop body sees the result.
            fire(n.init);
        }
        if (n.video != nullptr) {
            EXPECT_FALSE(*n.video);
            fire(n.availability, 0, 0, true);
            EXPECT_TRUE(*n.video);
            fire(n.availability, 0, 0, false);
            EXPECT_FALSE(*n.video);
            // Going back to true shows that a network can recover after its video was unavailable.
            fire(n.availability, 0, 0, true);
            EXPECT_TRUE(*n.video);
        }
        if (n.offerWall != nullptr) {
            // Video availability is withdrawn just before the offer-wall check, to show that the
            // two flags of one network are independent.
            if (n.availability != nullptr) fire(n.availability, 0, 0, false);
            EXPECT_TRUE(*n.offerWall) << "an offer-wall flag, once set, stays set";
        }
    }
    // An interstitial report touches no flag.
    resetAdFlags();
    fire("JNISuperSonicOnInterstitialAvailability", 0, 0, true);
    EXPECT_FALSE(g_is_awarded_video_SuperSonic_init_success);
    EXPECT_FALSE(g_is_offer_wall_SuperSonic_init_success);
}

// While a fade runs, the running scene is the transition, which has no child with the layer tag,
// so hooks find no receiver. Coins and flags do not depend on a layer and must change all the
// same.
TEST_F(BridgeCallbacks, ARewardDuringATransitionCreditsButCallsNoHook) {
    std::vector<std::string> nextHooks;
    engine::Scene* next = engine::Scene::create();
    // This layer records into its own list, which keeps its hooks apart from those of the
    // fixture's layer.
    next->addChild(RecordingLayer::create(&nextHooks));
    engine().replaceSceneFade(next, 0.5f, engine::Color3B(0, 0, 0));
    step();
    ASSERT_EQ(runningScene()->getChildByTag(9999), nullptr) << "the fade is on screen";

    fire("JNITapjoyAdCredited", 9);
    fire("JNISuperSonicOnRewardedVideoAdRewarded");
    fire("JNIVungleOnVideoAvailabilityChanged", 0, 0, true);
    // 9 from the wall and 100 from the video. The Vungle flag below is set although its hook had
    // nobody to call.
    EXPECT_EQ(gun(), 109);
    EXPECT_TRUE(g_is_awarded_video_Vungle_init_success);
    EXPECT_TRUE(takeHooks().empty());

    step(60);  // the fade ends; the next layer is on screen and reacts again
    // Hooks missed during the fade are dropped, not queued: the new layer starts with none and
    // then receives just the credit fired after it.
    EXPECT_TRUE(nextHooks.empty());
    fire("JNITapjoyAdCredited", 1);
    EXPECT_EQ(nextHooks, std::vector<std::string>{"OfferWall_Reward 3 1"});
    EXPECT_EQ(gun(), 110);
}

// Finding a node by the layer tag is not enough: its type is checked too, so a plain node with tag
// 9999 gets no hook call while the coins are still credited.
TEST_F(BridgeCallbacks, NoLayerOfOursOnScreenStillCredits) {
    engine::Scene* bare = engine::Scene::create();
    engine::Node* stranger = engine::Node::create();
    stranger->setTag(9999);  // tagged like a layer but no LayerAll
    bare->addChild(stranger);
    engine().replaceScene(bare);
    step();
    // Makes sure the bare scene has really taken over; otherwise the fixture's own layer could
    // still answer and the test would prove nothing.
    ASSERT_EQ(runningScene(), bare);
    fire("JNITrialPayOnOfferwallAdCredited", 4);
    EXPECT_EQ(gun(), 4);
    EXPECT_TRUE(takeHooks().empty());
}
