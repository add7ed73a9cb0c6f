// Starting the desktop VM when the first libjvm found is not a usable one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bridge/JavaBridge.h"
#include "bridge/Module.h"
#include "engine/jvm/jni.h"
#include "support/temp_dir.h"

TEST(DesktopVmStart, ABrokenLibjvmIsSkippedAndTheNextOneStarts) {
    namespace fs = std::filesystem;
    const test_support::TempDir dir("tarvo-broken-jdk");
    ASSERT_FALSE(dir.path().empty());
    const fs::path home = dir.path();
    fs::create_directories(home / "lib/server");
    std::ofstream(home / "lib/server/libjvm.so") << "not a shared library";
    ::setenv("JAVA_HOME", home.c_str(), 1);

    testing::internal::CaptureStderr();
    const bool started = startJavaBridge(TARVO_JAR_PATH);
    const std::string logged = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(started) << logged;
    EXPECT_NE(logged.find("cannot load " + (home / "lib/server/libjvm.so").string()), std::string::npos) << logged;
    EXPECT_NE(logged.find("Java VM started"), std::string::npos) << logged;
    EXPECT_TRUE(engine::Jni::hasVm());
    EXPECT_NE(engine::Jni::env(), nullptr);
    // The game's jar is on the class path and its natives are bound.
    EXPECT_TRUE(registerJavaBridgeNatives());
    engine::JniMethodInfo info;
    ASSERT_TRUE(engine::Jni::getStaticMethodInfo(info, "module/Module", "isInternetAvailable", "()Z"));
    info.env->DeleteLocalRef(info.classID);
    // A second start keeps the running VM.
    EXPECT_TRUE(engine::Jni::startDesktopVm(std::string("/nonexistent.jar")));
}
