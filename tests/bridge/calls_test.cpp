// The call table and the five calling functions against the Java test doubles.
#include <functional>

#include "bridge/Module.h"
#include "engine/jvm/jni.h"
#include "jvm_support.h"

using namespace bridge_test;

namespace {

const std::string kS = "(Ljava/lang/String;)V";
const std::string k3S = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

struct ModuleCase {
    const char* name;
    std::function<void()> call;
    std::string expected;  // "class|method|signature|args..." as the double records it
};

int javaTraceLines(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(" java ") != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

class BridgeCalls : public BridgeFixture {};

TEST_F(BridgeCalls, EveryModuleFunctionReachesItsJavaMethodWithItsArgumentsInOrder) {
    const std::vector<ModuleCase> cases = {
        {"isInternetAvailable", [] { Module::isInternetAvailable(); }, "module/Module|isInternetAvailable|()Z"},
        {"FB_Share", [] { Module::FB_Share("Title", "Text", "https://example.test/x"); },
         "module/Module|shareFacebook_Link|" + k3S + "|Title|Text|https://example.test/x"},
        {"admob_Cache_Ad_Banner", [] { Module::admob_Cache_Ad_Banner("ca-1"); },
         "module/AdmobModule|initBanner|" + kS + "|ca-1"},
        {"admob_Show_Ad_Banner true", [] { Module::admob_Show_Ad_Banner(true); },
         "module/AdmobModule|setBannerVisible|(Z)V|true"},
        {"admob_Show_Ad_Banner false", [] { Module::admob_Show_Ad_Banner(false); },
         "module/AdmobModule|setBannerVisible|(Z)V|false"},
        {"admob_Show_Ad_Interstitial", [] { Module::admob_Show_Ad_Interstitial(); },
         "module/AdmobModule|showInterstitial|()V"},
        {"supersonic_Init", [] { Module::supersonic_Init("ss-1"); }, "module/SuperSonicAd|init|" + kS + "|ss-1"},
        {"supersonic_Show_OfferWall", [] { Module::supersonic_Show_OfferWall(); },
         "module/SuperSonicAd|showOfferWall|()V"},
        {"supersonic_Show_AwardedVideo", [] { Module::supersonic_Show_AwardedVideo(); },
         "module/SuperSonicAd|showAwardedVideo|()V"},
        {"supersonic_Show_Interstitial", [] { Module::supersonic_Show_Interstitial(); },
         "module/SuperSonicAd|showInterstitial|()V"},
        {"supersonic_Is_Interstitial_Available", [] { Module::supersonic_Is_Interstitial_Available(); },
         "module/SuperSonicAd|isInterstitialAvailable|()Z"},
        {"supersonic_Load_Interstitial", [] { Module::supersonic_Load_Interstitial(); },
         "module/SuperSonicAd|loadInterstitial|()V"},
        {"nativeX_Init", [] { Module::nativeX_Init("nx-1"); }, "module/NativeX|init|" + kS + "|nx-1"},
        {"nativeX_Show_OfferWall", [] { Module::nativeX_Show_OfferWall(); }, "module/NativeX|showOfferWall|()V"},
        {"nativeX_Show_AwardedVideo", [] { Module::nativeX_Show_AwardedVideo(); },
         "module/NativeX|showAwardedVideo|()V"},
        {"nativeX_Show_Interstitial", [] { Module::nativeX_Show_Interstitial(); },
         "module/NativeX|showInterstitial|()V"},
        {"Appodeal_Init", [] { Module::Appodeal_Init("ap-1"); }, "module/Appodeal_Ad|init|" + kS + "|ap-1"},
        {"Appodeal_Show_Banner_Top", [] { Module::Appodeal_Show_Banner_Top(); },
         "module/Appodeal_Ad|showBanner_Top|()V"},
        {"Appodeal_Show_Banner_Bottom", [] { Module::Appodeal_Show_Banner_Bottom(); },
         "module/Appodeal_Ad|showBanner_Bottom|()V"},
        {"tapjoy_Init", [] { Module::tapjoy_Init("tj-1"); }, "module/TapjoyAd|init|" + kS + "|tj-1"},
        {"tapjoy_Show_OfferWall", [] { Module::tapjoy_Show_OfferWall(); }, "module/TapjoyAd|showOfferWall|()V"},
        {"tapjoy_Show_AwardedVideo", [] { Module::tapjoy_Show_AwardedVideo(); },
         "module/TapjoyAd|showAwardedVideo|()V"},
        {"tapjoy_Show_Interstitial", [] { Module::tapjoy_Show_Interstitial(); },
         "module/TapjoyAd|showInterstitial|()V"},
        {"adcorvane_Init", [] { Module::adcorvane_Init("cv-1"); }, "module/CorvaneAd|init|" + kS + "|cv-1"},
        {"quillet_Init", [] { Module::quillet_Init("ql-1"); }, "module/Quillet|init|" + kS + "|ql-1"},
        {"quillet_Show_AwardedVideo", [] { Module::quillet_Show_AwardedVideo(); },
         "module/Quillet|showAwardedVideo|()V"},
        {"vungle_Init", [] { Module::vungle_Init("vg-1"); }, "module/VungleAd|init|" + kS + "|vg-1"},
        {"vungle_Show_AwardedVideo", [] { Module::vungle_Show_AwardedVideo(); },
         "module/VungleAd|showAwardedVideo|()V"},
        {"whitecom_Init", [] { Module::whitecom_Init("wc-1"); }, "module/WhiteComAd|init|" + kS + "|wc-1"},
        {"whitecom_Show_OfferWall", [] { Module::whitecom_Show_OfferWall(); }, "module/WhiteComAd|showOfferWall|()V"},
        {"trialpay_Init", [] { Module::trialpay_Init("tp-1"); }, "module/TrialPayAd|init|" + kS + "|tp-1"},
        {"trialpay_Show_OfferWall", [] { Module::trialpay_Show_OfferWall(); }, "module/TrialPayAd|showOfferWall|()V"},
    };
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int traced = javaTraceLines(traceLines());
        c.call();
        EXPECT_EQ(takeCalls(), std::vector<std::string>{c.expected});
        EXPECT_EQ(javaTraceLines(traceLines()), traced + 1);
        EXPECT_FALSE(env()->ExceptionCheck());
    }
}

TEST_F(BridgeCalls, BoolCallsReturnWhatJavaAnswers) {
    for (bool answer : {true, false}) {
        setAnswer("module/Module|isInternetAvailable", answer);
        setAnswer("module/SuperSonicAd|isInterstitialAvailable", answer);
        EXPECT_EQ(Module::isInternetAvailable(), answer);
        EXPECT_EQ(Module::supersonic_Is_Interstitial_Available(), answer);
    }
}

TEST_F(BridgeCalls, EachCallIsTracedWithClassMethodSignatureAndArguments) {
    Module::supersonic_Init("");
    Module::admob_Show_Ad_Banner(true);
    Module::FB_Share("a\"b", "line1\nline2", "");
    const std::vector<std::string> java = traceMatching(" java ");
    ASSERT_EQ(java.size(), 3u);
    EXPECT_NE(java[0].find(R"(java "module/SuperSonicAd" "init" "(Ljava/lang/String;)V" "")"), std::string::npos)
        << java[0];
    EXPECT_NE(java[1].find(R"(java "module/AdmobModule" "setBannerVisible" "(Z)V" true)"), std::string::npos)
        << java[1];
    EXPECT_NE(java[2].find(R"("shareFacebook_Link" ")" + k3S + R"(" "a\"b" "line1\nline2" "")"), std::string::npos)
        << java[2];
}

TEST_F(BridgeCalls, TextsArriveExactlyAsGiven) {
    struct TextCase {
        const char* name;
        std::string native;
        std::string java;  // what the double receives, as UTF-8
    };
    const std::vector<TextCase> cases = {
        {"empty id", "", ""},
        {"emoji outside the BMP", "Tarvo \xF0\x9F\x8E\x89 Leap \xF0\x9D\x84\x9E",
         "Tarvo \xF0\x9F\x8E\x89 Leap \xF0\x9D\x84\x9E"},
        {"accents and symbols", "Sk\xC3\xB3r: 12 \xE2\x9C\x93 \xE2\x82\xAC",
         "Sk\xC3\xB3r: 12 \xE2\x9C\x93 \xE2\x82\xAC"},
        {"truncated sequence", "a\xF0\x9F", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"stray continuation byte", "\x80z", "\xEF\xBF\xBDz"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        common_void_1_string_call("module/SuperSonicAd", "init", c.native.c_str());
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"module/SuperSonicAd|init|" + kS + "|" + c.java});
    }
    Module::FB_Share("\xF0\x9F\x8F\x86", "", "x");
    EXPECT_EQ(takeCalls(),
              std::vector<std::string>{"module/Module|shareFacebook_Link|" + k3S + "|\xF0\x9F\x8F\x86||x"});
    common_void_1_string_call("module/SuperSonicAd", "init", nullptr);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"module/SuperSonicAd|init|" + kS + "|"});
}

TEST_F(BridgeCalls, MissingOrThrowingJavaIsASilentNoOp) {
    struct FailCase {
        const char* name;
        std::function<bool()> call;  // the bool shape's answer; void shapes give false
    };
    const auto v = [](std::function<void()> f) {
        return [f] {
            f();
            return false;
        };
    };
    const std::vector<FailCase> cases = {
        {"missing class", v([] { common_void_call("module/NoSuchClass", "init"); })},
        {"missing class, bool", [] { return common_bool_call("module/NoSuchClass", "isInternetAvailable"); }},
        {"missing method", v([] { common_void_call("module/SuperSonicAd", "noSuchMethod"); })},
        {"missing method, bool", [] { return common_bool_call("module/Module", "noSuchMethod"); }},
        {"method of another signature", v([] { common_void_call("module/SuperSonicAd", "init"); })},
        {"instance method", [] { return common_bool_call("module/Probe", "instanceYes"); }},
        {"no class path", v([] { common_void_1_string_call(nullptr, nullptr, "x"); })},
        {"throws, void", v([] { common_void_call("module/Probe", "fail"); })},
        {"throws, bool", [] { return common_bool_call("module/Probe", "failBool"); }},
        {"throws, one text", v([] { common_void_1_string_call("module/Probe", "failString", "x"); })},
        {"throws, three texts", v([] { common_void_3_string_call("module/Probe", "failThree", "a", "b", "c"); })},
        {"throws, one bool", v([] { common_void_1_bool_call("module/Probe", "failFlag", true); })},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_TRUE(takeCalls().empty());
        // The bridge goes on working.
        Module::supersonic_Init("after");
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"module/SuperSonicAd|init|" + kS + "|after"});
    }
    EXPECT_EQ(callInt("module/Probe", "reached", "()I"), 5) << "every throwing method ran";
}

TEST_F(BridgeCalls, AMillionCallsFromOneNativeFrameLeaveNoLocalReference) {
    // The VM's check does see leaks: 100 references kept in a frame planned
    // for 16 (the check allows 32 more) make it warn.
    JNIEnv* e = env();
    ASSERT_EQ(e->PushLocalFrame(16), JNI_OK);
    for (int i = 0; i < 100; ++i) engine::Jni::newString(e, "leak");
    e->PopLocalFrame(nullptr);
    EXPECT_NE(takeJvmOutput().find("JNI local refs"), std::string::npos);

    engine().trace().captureInMemory(false);
    setCountOnly(true);
    constexpr int kRounds = 200000;  // five calls a round, one of each shape
    for (int i = 0; i < kRounds; ++i) {
        Module::supersonic_Init("id");
        Module::FB_Share("t", "x", "l");
        Module::supersonic_Show_OfferWall();
        Module::isInternetAvailable();
        Module::admob_Show_Ad_Banner(true);
    }
    EXPECT_EQ(recordedCount(), 5LL * kRounds);
    EXPECT_EQ(takeJvmOutput(), "");
}
