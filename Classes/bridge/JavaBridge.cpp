#include "bridge/JavaBridge.h"

#include "bridge/AdCallbacks.h"
#include "bridge/ModuleShared.h"
#include "engine/core/log.h"
#include "engine/jvm/jni.h"

/// Java threads hand work for the engine thread here; it runs at the start
/// of the next frame. Any thread.
extern "C" JNIEXPORT void JNICALL Java_module_Module_postToEngineThread(JNIEnv* env, jclass, jobject task) {
    engine::Jni::postRunnable(env, task);
}

/// Opens a web address through the engine (http and https only). Engine thread.
extern "C" JNIEXPORT void JNICALL Java_module_Module_openInBrowser(JNIEnv* env, jclass, jstring url) {
    bridge::openPlatformLink(engine::Jni::toUtf8(env, url));
}

bool registerJavaBridgeNatives() {
    static const JNINativeMethod moduleNatives[] = {
        {const_cast<char*>("postToEngineThread"), const_cast<char*>("(Ljava/lang/Runnable;)V"),
         reinterpret_cast<void*>(&Java_module_Module_postToEngineThread)},
        {const_cast<char*>("openInBrowser"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_module_Module_openInBrowser)},
    };
    // The count must match the table above. Both results are collected before they are combined,
    // so a failure here does not keep the ad callbacks from being bound.
    const bool module = engine::Jni::registerNatives("module/Module", moduleNatives, 2);
    const bool callbacks = registerJavaCallbacks();
    return module && callbacks;
}

namespace {
engine::JvmOptions bridgeOptions(const std::string& classPath, bool verbose) {
    engine::JvmOptions options;
    options.classPath = classPath;
    if (verbose) options.extraOptions.push_back("-Dtarvoleap.verbose=true");
    return options;
}

void bindNatives() {
    if (!registerJavaBridgeNatives())
        engine::log(engine::LogLevel::Warning, "bridge", "some Java callbacks are not bound; their reports are lost");
}
}  // namespace

bool startJavaBridge(const std::string& classPath, bool verbose) {
    if (!engine::Jni::startDesktopVm(bridgeOptions(classPath, verbose))) return false;
    bindNatives();
    return true;
}

void deferJavaBridge(const std::string& classPath, bool verbose) {
    engine::Jni::deferDesktopVm(bridgeOptions(classPath, verbose), &bindNatives);
}

void startDeferredJavaBridge() {
    engine::Jni::startDeferredVmInBackground();
}

void waitForJavaBridge() {
    engine::Jni::waitForDeferredVmStart();
}
