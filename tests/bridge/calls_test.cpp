// The calls on the Java part (the network table's and Module's own) and the
// five calling functions, against the Java test doubles.
#include <functional>
#include <set>

#include "bridge/AdNetworks.h"
#include "bridge/AdRequests.h"
#include "bridge/Module.h"
#include "engine/jvm/jni.h"
#include "jvm_support.h"

using namespace bridge_test;

namespace {

// JNI method descriptors: the argument types in brackets, then the return type, V for void. Java
// methods are looked up by name and descriptor together, so a mismatch in either one means not
// found.
const std::string kS = "(Ljava/lang/String;)V";
const std::string k3S = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

struct ModuleCase {
    const char* name;
    std::function<void()> call;
    std::string expected;  // "class|method|signature|args..." as the double records it
};

void startSuperSonic(const std::string& id) {
    perform_Generate_Ad(AD_SUPERSONIC, id);
}

// Counts lines, not occurrences. The spaces around the word match the kind field, which the trace
// writes between the frame number and the fields.
int javaTraceLines(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(" java ") != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

class BridgeCalls : public BridgeFixture {};

TEST_F(BridgeCalls, ModulesOwnCallsReachTheirJavaMethodsWithTheirArgumentsInOrder) {
    const std::vector<ModuleCase> cases = {
        {"isInternetAvailable", [] { Module::isInternetAvailable(); }, "module/Module|isInternetAvailable|()Z"},
        {"FB_Share", [] { Module::FB_Share("Title", "Text", "https://example.test/x"); },
         "module/Module|shareFacebook_Link|" + k3S + "|Title|Text|https://example.test/x"},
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

TEST_F(BridgeCalls, EveryRequestOfEveryNetworkReachesItsClassExactlyWhenTheNetworkOffersIt) {
    // What a request calls on the network's class when its row offers it;
    // the Java doubles record the method's own descriptor, so a row naming a
    // method its class lacks, or one of another shape, shows here.
    struct Request {
        const char* name;
        unsigned offer;  // 0: every network
        std::function<void(AD_TYPE)> request;
        std::string call;  // "method|signature|args"
    };
    const std::vector<Request> requests = {
        {"start", 0, [](AD_TYPE t) { perform_Generate_Ad(t, "id-9"); }, ""},
        {"offer wall", kAdOfferWall, [](AD_TYPE t) { perform_Show_OfferWall(t); }, "showOfferWall|()V"},
        {"video", kAdRewardedVideo, [](AD_TYPE t) { perform_Show_AwardedVideo(t); }, "showAwardedVideo|()V"},
        {"interstitial", kAdInterstitial, [](AD_TYPE t) { perform_Show_Interstitial(t); }, "showInterstitial|()V"},
        {"load interstitial", kAdLoadsInterstitial, [](AD_TYPE t) { perform_Load_Interstitial(t); },
         "loadInterstitial|()V"},
        {"interstitial available", kAdLoadsInterstitial, [](AD_TYPE t) { perform_Is_Interstitial_Available(t); },
         "isInterstitialAvailable|()Z"},
    };
    std::set<std::string> classes;
    for (const AdNetwork& network : adNetworks()) {
        SCOPED_TRACE(network.javaClass);
        EXPECT_TRUE(classes.insert(network.javaClass).second) << "one row per class";
        if (network.type == kNoAdType) {
            // Started only by the remote file, never by a request.
            startAdNetwork(network, "id-9");
            EXPECT_EQ(takeCalls(), std::vector<std::string>{std::string(network.javaClass) + "|" + network.startMethod +
                                                            "|" + kS + "|id-9"});
            continue;
        }
        const AD_TYPE type = static_cast<AD_TYPE>(network.type);
        for (const Request& r : requests) {
            SCOPED_TRACE(r.name);
            r.request(type);
            const std::string call = r.offer == 0 ? std::string(network.startMethod) + "|" + kS + "|id-9" : r.call;
            EXPECT_EQ(takeCalls(), network.has(r.offer)
                                       ? std::vector<std::string>{std::string(network.javaClass) + "|" + call}
                                       : std::vector<std::string>{});
        }
        // Banners: placed at the top or bottom, or only switched visible.
        std::vector<std::string> banner;
        if (network.has(kAdBanner | kAdPlacesBanner)) {
            banner = {std::string(network.javaClass) + "|showBanner_Top|()V",
                      std::string(network.javaClass) + "|showBanner_Bottom|()V"};
        } else if (network.has(kAdBanner)) {
            banner.assign(2, std::string(network.javaClass) + "|setBannerVisible|(Z)V|true");
        }
        perform_Show_Banner(type, BANNER_TOP);
        perform_Show_Banner(type, BANNER_BOTTOM);
        EXPECT_EQ(takeCalls(), banner);
    }
    EXPECT_EQ(classes.size(), adNetworks().size());
}

TEST_F(BridgeCalls, TheTableNamesEachNetworkOnce) {
    std::set<int> types;
    std::set<std::string> keys, tags, videos, natives;
    for (const AdNetwork& network : adNetworks()) {
        SCOPED_TRACE(network.javaClass);
        if (network.type != kNoAdType) {
            EXPECT_TRUE(types.insert(network.type).second);
        }
        EXPECT_TRUE(keys.insert(network.settingsKey).second);
        EXPECT_TRUE(tags.insert(network.xmlTag).second);
        if (network.videoName != nullptr) {
            EXPECT_TRUE(videos.insert(network.videoName).second);
            EXPECT_TRUE(network.has(kAdRewardedVideo)) << "a common video network shows videos";
        }
    }
    // Every value the scenes may pass names a network.
    for (int type = AD_SUPERSONIC; type <= AD_TRIALPAY; ++type) EXPECT_EQ(types.count(type), 1u) << type;
    for (const AdCallback& callback : adCallbacks()) EXPECT_TRUE(natives.insert(callback.name).second);
    EXPECT_EQ(findAdNetwork(kNoAdType), nullptr);
    EXPECT_EQ(findAdNetwork(9), nullptr);
}

TEST_F(BridgeCalls, BoolCallsReturnWhatJavaAnswers) {
    for (bool answer : {true, false}) {
        setAnswer("module/Module|isInternetAvailable", answer);
        setAnswer("module/SuperSonicAd|isInterstitialAvailable", answer);
        EXPECT_EQ(Module::isInternetAvailable(), answer);
        EXPECT_EQ(perform_Is_Interstitial_Available(AD_SUPERSONIC), answer);
    }
}

TEST_F(BridgeCalls, EachCallIsTracedWithClassMethodSignatureAndArguments) {
    startSuperSonic("");
    perform_Show_Banner(AD_ADMOB, BANNER_TOP);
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

// Native texts are standard UTF-8, while JNI's NewStringUTF expects modified UTF-8, in which
// characters outside the BMP are surrogate pairs. The emoji row would come out damaged if the
// bytes were handed over unconverted.
TEST_F(BridgeCalls, TextsArriveExactlyAsGiven) {
    struct TextCase {
        const char* name;
        std::string native;
        std::string java;  // what the double receives, as UTF-8
    };
    // Malformed input is replaced, not refused, with one U+FFFD (EF BF BD) per bad byte rather
    // than per sequence. The cut-off F0 9F gives two, the overlong C0 AF two, and the encoded
    // surrogate ED A0 80 three; valid characters beside them survive.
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
    // The three-text shape converts its texts the same way; the empty middle argument shows as two
    // adjacent bars.
    Module::FB_Share("\xF0\x9F\x8F\x86", "", "x");
    EXPECT_EQ(takeCalls(),
              std::vector<std::string>{"module/Module|shareFacebook_Link|" + k3S + "|\xF0\x9F\x8F\x86||x"});
    // A null text reaches Java as an empty string, giving the same record as the "empty id" row.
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
        startSuperSonic("after");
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
        startSuperSonic("id");
        Module::FB_Share("t", "x", "l");
        perform_Show_OfferWall(AD_SUPERSONIC);
        Module::isInternetAvailable();
        perform_Show_Banner(AD_ADMOB, BANNER_TOP);
    }
    EXPECT_EQ(recordedCount(), 5LL * kRounds);
    EXPECT_EQ(takeJvmOutput(), "");
}
