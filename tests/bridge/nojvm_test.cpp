// The bridge in a process without a Java VM (the game run with --no-java, or
// where no JDK is installed).
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "bridge/JavaBridge.h"
#include "bridge/Module.h"
#include "engine/core/platform.h"
#include "engine/jvm/jni.h"
#include "jvm_support.h"
#include "support/temp_dir.h"

using namespace bridge_test;

// Uses LayerFixture because BridgeFixture's set-up would look for the Java recorder and fail every
// test here.
class NoJvm : public LayerFixture {};

// Bool calls must answer false and void calls must simply return, yet each of the seven leaves one
// trace line with its signature and arguments, in call order.
TEST_F(NoJvm, EveryCallIsASilentNoOpThatIsStillTraced) {
    // Fatal on purpose: with a VM present, nothing below would test what it claims to.
    ASSERT_FALSE(engine::Jni::hasVm());
    EXPECT_EQ(engine::Jni::env(), nullptr);
    common_void_call("module/SuperSonicAd", "showOfferWall");
    common_void_1_string_call("module/SuperSonicAd", "init", "");
    // The second argument ends in a four-byte UTF-8 character, which the trace must keep byte for
    // byte; JNI's modified UTF-8 would spell it differently.
    common_void_3_string_call("module/Module", "shareFacebook_Link", "t", "x \xF0\x9F\x8E\x89", "l");
    EXPECT_FALSE(common_bool_call("module/SuperSonicAd", "isInterstitialAvailable"));
    common_void_1_bool_call("module/AdmobModule", "setBannerVisible", false);
    EXPECT_FALSE(Module::isInternetAvailable());
    EXPECT_FALSE(perform_Is_Interstitial_Available(AD_SUPERSONIC));

    const std::vector<std::string> java = traceMatching(" java ");
    const std::vector<std::string> expected = {
        R"(java "module/SuperSonicAd" "showOfferWall" "()V")",
        R"(java "module/SuperSonicAd" "init" "(Ljava/lang/String;)V" "")",
        "java \"module/Module\" \"shareFacebook_Link\" "
        "\"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V\" \"t\" \"x \xF0\x9F\x8E\x89\" \"l\"",
        R"(java "module/SuperSonicAd" "isInterstitialAvailable" "()Z")",
        R"(java "module/AdmobModule" "setBannerVisible" "(Z)V" false)",
        R"(java "module/Module" "isInternetAvailable" "()Z")",
        R"(java "module/SuperSonicAd" "isInterstitialAvailable" "()Z")",
    };
    // Stops on a differing count, since the loop indexes both lists together.
    ASSERT_EQ(java.size(), expected.size());
    for (size_t i = 0; i < java.size(); ++i) {
        // "<frame> java ...": the frame number, then exactly the call.
        EXPECT_EQ(java[i].substr(java[i].find(' ') + 1), expected[i]);
    }
}

// The network check answers false without Java, so both requests end in an error message before
// reaching a link or a share call.
TEST_F(NoJvm, WithoutJavaThereIsNoNetworkSoSharingAndLinksOnlyTellThePlayer) {
    perform_ShareFB("", "text", "");
    perform_Open_URL("https://example.test/");
    EXPECT_TRUE(engine().platform()->isMessageBoxShown());
    // One message for each of the two refused requests.
    EXPECT_EQ(traceMatching(" message \"Error\"").size(), 2u);
    EXPECT_TRUE(traceMatching(" url ").empty());
    EXPECT_TRUE(traceMatching("shareFacebook_Link").empty());
    EXPECT_TRUE(takeHooks().empty());
}

TEST_F(NoJvm, RoutingStillCreditsAndTellsTheLayer) {
    update_AwardedVideo_Reward(AD_VUNGLE);
    update_OfferWall_Reward(AD_TAPJOY, 5);
    // 42 and -1 lie outside the named networks; routing must pass them to the layer unchanged.
    update_OfferWall_Init_Success(static_cast<AD_TYPE>(42));
    update_AwardedVideo_Init_Status(static_cast<AD_TYPE>(-1), true);
    // The video's 100 plus the offer wall's 5; the two status updates add nothing.
    EXPECT_EQ(gun(), 105);
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"AwardedVideo_Reward 6 100", "OfferWall_Reward 3 5",
                                                     "OfferWall_Init_Success 42", "AwardedVideo_Init_Status -1 true"}));
}

// Each call has to return quietly instead of going through a null environment.
TEST_F(NoJvm, BindingAndPostingWithoutAVmAreRefused) {
    EXPECT_FALSE(registerJavaBridgeNatives());
    engine::Jni::postRunnable(nullptr, nullptr);
    JNIEnv* none = nullptr;
    EXPECT_EQ(engine::Jni::newString(none, "x"), nullptr);
    EXPECT_EQ(engine::Jni::toUtf8(none, nullptr), "");
}

TEST(JvmSearch, JavaHomeFirstThenTheJdkOfJavaOnPathThenTheDefault) {
    namespace fs = std::filesystem;
    const test_support::TempDir dir("tarvo-jvm-search");
    ASSERT_FALSE(dir.path().empty());
    const fs::path root = dir.path();
    const fs::path home = root / "home";
    const fs::path jdk = root / "jdk";
    const fs::path bin = root / "bin";
    fs::create_directories(home / "lib/server");
    fs::create_directories(jdk / "lib/server");
    fs::create_directories(jdk / "bin");
    fs::create_directories(bin);
    std::ofstream(home / "lib/server/libjvm.so") << "x";
    std::ofstream(jdk / "lib/server/libjvm.so") << "x";
    std::ofstream(jdk / "bin/java") << "#!/bin/sh\n";
    ::chmod((jdk / "bin/java").c_str(), 0755);
    fs::create_symlink(jdk / "bin/java", bin / "java");  // like /usr/bin/java -> the JDK's launcher

    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    const char* oldHome = std::getenv("JAVA_HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("JAVA_HOME", home.c_str(), 1);
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    const std::vector<std::string> found = engine::Jni::libjvmCandidates();
    ::setenv("PATH", oldPath.c_str(), 1);
    if (oldHome != nullptr) {
        ::setenv("JAVA_HOME", savedHome.c_str(), 1);
    } else {
        ::unsetenv("JAVA_HOME");
    }

    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0], (home / "lib/server/libjvm.so").string());
    EXPECT_EQ(found[1],
              (fs::canonical(fs::temp_directory_path()) / root.filename() / "jdk/lib/server/libjvm.so").string());
    if (fs::exists("/usr/lib/jvm/default-java/lib/server/libjvm.so")) {
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[2], "/usr/lib/jvm/default-java/lib/server/libjvm.so");
    }
}
