#include "jvm_support.h"

#include <jvmti.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "bridge/AdCallbacks.h"
#include "bridge/AdNetworks.h"
#include "bridge/JavaBridge.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/jvm/jni.h"

namespace bridge_test {

namespace {

// The VM may print from its own threads while a test is reading, so both sides take this lock.
std::mutex outputMutex;
std::string output;  // what the VM printed, guarded by outputMutex

jint JNICALL capturePrint(FILE* stream, const char* format, va_list args) {
    const std::string text = engine::formatV(format, args);
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        output += text;
    }
    std::fputs(text.c_str(), stream != nullptr ? stream : stderr);
    return static_cast<jint>(text.size());
}

// Has to run straight after the Java call, because few JNI functions may be used while an
// exception is pending. The failure it adds is not fatal, so the caller still goes on to release
// its reference.
void failOnException(const char* cls, const char* method) {
    JNIEnv* e = env();
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "Java exception from " << cls << "." << method;
    }
}

// A static method of a test class; a missing one fails the test.
bool lookUp(engine::JniMethodInfo& info, const char* cls, const char* method, const char* sig) {
    // On success info holds the environment, the method ID and a local class reference that the
    // caller must release.
    const bool found = engine::Jni::getStaticMethodInfo(info, cls, method, sig);
    if (!found) ADD_FAILURE() << "no test method " << cls << "." << method << sig;
    return found;
}

}  // namespace

// Returns only when start-up fails, with 1; once the tests have run, the process ends in here with
// their status.
int runTestsWithJvm(int argc, char** argv, const std::string& classPath, const std::vector<std::string>& options) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::JvmOptions vm;
    vm.classPath = classPath;
    vm.checkJni = true;
    vm.printHook = &capturePrint;
    vm.extraOptions = options;
    if (!engine::Jni::startDesktopVm(vm)) {
        std::fprintf(stderr, "bridge tests: no Java VM could be started\n");
        return 1;
    }
    if (!registerJavaBridgeNatives()) {
        std::fprintf(stderr, "bridge tests: the natives could not be bound\n");
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    // Leave without running static destructors: the VM's threads live on
    // until the process ends, and its signal check (-Xcheck:jni) would
    // otherwise race the C++ teardown and warn about handlers it sees go.
    std::fflush(stdout);
    // _Exit does not flush stdio, so without these calls the end of a redirected test report could
    // be lost.
    std::fflush(stderr);
    std::_Exit(status);
}

// Swapping under the lock means text printed meanwhile lands in this take or the next, never in
// neither.
std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::string text;
    text.swap(output);
    return text;
}

JNIEnv* env() {
    return engine::Jni::env();
}

namespace {

// Looks up a static test method and runs `call` on it (with the caller's
// va_list), then fails the test on a Java exception; `missing` when the
// method cannot be found. The class reference goes when the call is done.
template <class R, class Call>
R callStatic(const char* cls, const char* method, const char* sig, R missing, Call call) {
    engine::JniMethodInfo info;
    if (!lookUp(info, cls, method, sig)) return missing;
    engine::LocalRef<jclass> owner(info.env, info.classID);
    R result = call(info);
    failOnException(cls, method);
    return result;
}

}  // namespace

void callVoid(const char* cls, const char* method, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    callStatic(cls, method, sig, 0, [&](const engine::JniMethodInfo& i) {
        i.env->CallStaticVoidMethodV(i.classID, i.methodID, args);
        return 0;
    });
    va_end(args);
}

bool callBool(const char* cls, const char* method, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    const bool result = callStatic(cls, method, sig, false, [&](const engine::JniMethodInfo& i) {
        return i.env->CallStaticBooleanMethodV(i.classID, i.methodID, args) != JNI_FALSE;
    });
    va_end(args);
    return result;
}

jint callInt(const char* cls, const char* method, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    const jint result = callStatic(cls, method, sig, jint{0}, [&](const engine::JniMethodInfo& i) {
        return i.env->CallStaticIntMethodV(i.classID, i.methodID, args);
    });
    va_end(args);
    return result;
}

jlong callLong(const char* cls, const char* method, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    const jlong result = callStatic(cls, method, sig, jlong{0}, [&](const engine::JniMethodInfo& i) {
        return i.env->CallStaticLongMethodV(i.classID, i.methodID, args);
    });
    va_end(args);
    return result;
}

std::string callString(const char* cls, const char* method, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    // The text is read only after the exception check, as JNI requires.
    engine::LocalRef<jobject> text =
        callStatic(cls, method, sig, engine::LocalRef<jobject>(), [&](const engine::JniMethodInfo& i) {
            return engine::LocalRef<jobject>(i.env, i.env->CallStaticObjectMethodV(i.classID, i.methodID, args));
        });
    va_end(args);
    return engine::Jni::toUtf8(env(), static_cast<jstring>(text.get()));
}

// The recorder hands over its calls as bytes with one call per line: "a\nb\n" gives two entries,
// and the final line break adds no empty third.
std::vector<std::string> takeCalls() {
    std::vector<std::string> calls;
    engine::JniMethodInfo info;
    if (!lookUp(info, "module/Recorder", "take", "()[B")) return calls;
    // Owned by a guard here, since the function has several early returns.
    engine::LocalRef<jclass> cls(info.env, info.classID);
    engine::LocalRef<jbyteArray> bytes(
        info.env, static_cast<jbyteArray>(info.env->CallStaticObjectMethod(info.classID, info.methodID)));
    failOnException("module/Recorder", "take");
    if (!bytes) return calls;
    const jsize length = info.env->GetArrayLength(bytes.get());
    std::string text(static_cast<size_t>(length), '\0');
    info.env->GetByteArrayRegion(bytes.get(), 0, length, reinterpret_cast<jbyte*>(&text[0]));
    if (text.empty()) return calls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    return calls;
}

void resetRecorder() {
    callVoid("module/Recorder", "reset", "()V");
}

// The key joins class and method with a bar, as in "module/Module|isInternetAvailable".
void setAnswer(const std::string& classAndMethod, bool value) {
    engine::LocalRef<jstring> key(env(), engine::Jni::newString(env(), classAndMethod.c_str()));
    callVoid("module/Recorder", "setAnswer", "(Ljava/lang/String;Z)V", key.get(), value ? JNI_TRUE : JNI_FALSE);
}

void setCountOnly(bool value) {
    callVoid("module/Recorder", "setCountOnly", "(Z)V", value ? JNI_TRUE : JNI_FALSE);
}

long long recordedCount() {
    return callLong("module/Recorder", "count", "()J");
}

void fire(const char* name, int a, int b, bool flag) {
    // The class is the one the network table gives the native.
    const AdCallback* callback = findAdCallback(name);
    ASSERT_NE(callback, nullptr) << "no native " << name << " in the network table";
    const std::string javaClass = callback->network->javaClass;
    const std::string bareClass = javaClass.substr(javaClass.find('/') + 1);
    engine::LocalRef<jstring> cls(env(), engine::Jni::newString(env(), bareClass.c_str()));
    engine::LocalRef<jstring> text(env(), engine::Jni::newString(env(), name));
    callVoid("module/Fire", "fire", "(Ljava/lang/String;Ljava/lang/String;IIZ)V", cls.get(), text.get(),
             static_cast<jint>(a), static_cast<jint>(b), flag ? JNI_TRUE : JNI_FALSE);
}

// Gives -1 when the tool interface or the heap walk fails, so a caller comparing two counts should
// first check that they are not negative.
int countGlobalRefs() {
    // One JVMTI environment for the process: every GetEnv makes a new one.
    static jvmtiEnv* jvmti = [] {
        jvmtiEnv* made = nullptr;
        // The static initialiser runs once, so a failure is remembered as null and not tried
        // again.
        if (engine::Jni::vm()->GetEnv(reinterpret_cast<void**>(&made), JVMTI_VERSION_1_2) != JNI_OK) return made;
        jvmtiCapabilities capabilities{};
        // FollowReferences demands this capability even though nothing is tagged here.
        capabilities.can_tag_objects = 1;
        if (made->AddCapabilities(&capabilities) != JVMTI_ERROR_NONE) return static_cast<jvmtiEnv*>(nullptr);
        return made;
    }();
    if (jvmti == nullptr) return -1;
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong,
                                           jlong, jlong*, jlong*, jint, void* user) -> jint {
        if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++*static_cast<int*>(user);
        return 0;  // roots only: do not follow what they reference
    };
    int count = 0;
    // With no initial object the walk starts at the heap roots, where JNI globals are reported;
    // the zero filter and null class exclude nothing.
    if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) return -1;
    return count;
}

// --- the recording layer -----------------------------------------------------------

RecordingLayer* RecordingLayer::create(std::vector<std::string>* hooks) {
    return engine::create<RecordingLayer>(hooks);
}

// The pointer is stored before the base initialises, so a hook arriving that early has somewhere
// to go. The caller owns the list and must keep it alive as long as the layer.
bool RecordingLayer::init(std::vector<std::string>* hooks) {
    hooks_ = hooks;
    return LayerAll::init();
}

void RecordingLayer::update_FB() {
    hooks_->push_back("FB");
}
// The type is written as its number, so a value outside the enum still shows up: 42 gives
// "OfferWall_Init_Success 42".
void RecordingLayer::update_OfferWall_Init_Success(AD_TYPE type) {
    hooks_->push_back("OfferWall_Init_Success " + std::to_string(type));
}
void RecordingLayer::update_AwardedVideo_Init_Status(AD_TYPE type, bool available) {
    hooks_->push_back("AwardedVideo_Init_Status " + std::to_string(type) + (available ? " true" : " false"));
}
void RecordingLayer::update_Interstitial_Init_Status(AD_TYPE type, bool available) {
    hooks_->push_back("Interstitial_Init_Status " + std::to_string(type) + (available ? " true" : " false"));
}
void RecordingLayer::update_OfferWall_Reward(AD_TYPE type, int amount) {
    hooks_->push_back("OfferWall_Reward " + std::to_string(type) + " " + std::to_string(amount));
}
void RecordingLayer::update_AwardedVideo_Reward(AD_TYPE type, int amount) {
    hooks_->push_back("AwardedVideo_Reward " + std::to_string(type) + " " + std::to_string(amount));
}
void RecordingLayer::update_Interstitial_Reward(AD_TYPE type) {
    hooks_->push_back("Interstitial_Reward " + std::to_string(type));
}

// --- the fixture ----------------------------------------------------------------------

void resetAdFlags() {
    for (const AdNetwork& network : adNetworks()) {
        if (network.offerWallReady != nullptr) *network.offerWallReady = false;
        if (network.videoReady != nullptr) *network.videoReady = false;
    }
}

void LayerFixture::SetUp() {
    GameFixture::SetUp();
    // Nothing of the remote chain may leave this machine.
    options().adConfigureUrl = "http://127.0.0.1:9/Ad_Configure_Android.xml";
    options().adUrl = "http://127.0.0.1:9/OT_TarvoLeap_Ad_Android.xml";
    // The addresses above must be set before the launch, which may already read them. What the
    // launch itself records or prints is discarded below, so a test sees only its own effects.
    launchWithScene([this] {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(RecordingLayer::create(&hooks_));
        return scene;
    });
    resetAdFlags();
    g_video_type.clear();
    hooks_.clear();
    takeJvmOutput();
}

// Kept apart from LayerFixture because resetting the recorder calls into Java, which a process
// without a VM cannot do.
void BridgeFixture::SetUp() {
    LayerFixture::SetUp();
    resetRecorder();
}

// Reads the output before the base tear-down, so this covers the test body and not the shutdown of
// the run.
void LayerFixture::TearDown() {
    EXPECT_EQ(takeJvmOutput(), "") << "the Java VM printed warnings";
    GameFixture::TearDown();
}

std::vector<std::string> LayerFixture::takeHooks() {
    std::vector<std::string> taken;
    taken.swap(hooks_);
    return taken;
}

// Reads the stored balance, so it shows what a reward really saved; 0 when nothing is stored.
int LayerFixture::gun() {
    return settings().getInt("Gun", 0);
}

}  // namespace bridge_test
