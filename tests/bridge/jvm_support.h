// What the bridge tests share: one Java VM per test process (started before
// the first test, never destroyed), what the VM printed, the Java test
// doubles' recorder, and a scene whose layer records every hook call.
#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "base/LayerAll.h"
#include "game/game_fixture.h"

namespace bridge_test {

/// Starts the VM with -Xcheck:jni and the print hook, binds the game's
/// natives, then runs the tests. `classPath` holds the jar under test.
int runTestsWithJvm(int argc, char** argv, const std::string& classPath, const std::vector<std::string>& options);

/// What the VM printed since the last call (checked-JNI warnings among it).
std::string takeJvmOutput();

JNIEnv* env();

/// Calls a static method of a test class; a Java exception fails the test.
void callVoid(const char* cls, const char* method, const char* sig, ...);
bool callBool(const char* cls, const char* method, const char* sig, ...);
jint callInt(const char* cls, const char* method, const char* sig, ...);
jlong callLong(const char* cls, const char* method, const char* sig, ...);
std::string callString(const char* cls, const char* method, const char* sig, ...);

/// The test doubles' recorder: recorded calls ("class|method|sig|args"),
/// the answers of bool methods, count-only runs.
std::vector<std::string> takeCalls();
void resetRecorder();
void setAnswer(const std::string& classAndMethod, bool value);
void setCountOnly(bool value);
long long recordedCount();

/// Invokes the native callback `name` from Java (module/Fire).
void fire(const char* name, int a = 0, int b = 0, bool flag = false);

/// JNI global references alive in the VM (counted through JVMTI roots).
int countGlobalRefs();

/// A scene layer that writes every advertising and share hook it receives.
class RecordingLayer : public LayerAll {
public:
    static RecordingLayer* create(std::vector<std::string>* hooks);
    using LayerAll::init;
    bool init(std::vector<std::string>* hooks);

    void BackButtonClick() override {}
    void update_FB() override;
    void update_OfferWall_Init_Success(AD_TYPE type) override;
    void update_AwardedVideo_Init_Status(AD_TYPE type, bool available) override;
    void update_Interstitial_Init_Status(AD_TYPE type, bool available) override;
    void update_OfferWall_Reward(AD_TYPE type, int amount) override;
    void update_AwardedVideo_Reward(AD_TYPE type, int amount) override;
    void update_Interstitial_Reward(AD_TYPE type) override;

private:
    std::vector<std::string>* hooks_ = nullptr;
};

/// A headless run whose first scene holds a RecordingLayer, with the
/// readiness flags and g_video_type reset, and a check after every test that
/// the VM printed no warning.
class LayerFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Hook calls since the last take, e.g. "OfferWall_Reward 0 50".
    std::vector<std::string> takeHooks();
    int gun();
    /// Ends the run (engine and all) before the test does.
    void endRuntime() { GameFixture::TearDown(); }

    std::vector<std::string> hooks_;
};

/// LayerFixture with the test doubles' recorder reset.
class BridgeFixture : public LayerFixture {
protected:
    void SetUp() override;
};

/// The demo networks' pauses in frames, as the test programs set them.
struct DemoFrames {
    static constexpr int kReady = 30;
    static constexpr int kShow = 20;
};

/// Frame stepping for runs on the game's jar: the demo networks count their
/// pauses in engine frames, so a condition holds after a number of frames
/// that depends only on the run.
template <class Fixture>
class FrameSteps : public Fixture {
protected:
    /// Steps frames until `done` or `limit` frames have passed; false then.
    bool stepUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; !done(); ++i) {
            if (i == limit) return false;
            this->step();
        }
        return true;
    }
};

/// Clears the readiness flags of the network table (they live for the process).
void resetAdFlags();

}  // namespace bridge_test
