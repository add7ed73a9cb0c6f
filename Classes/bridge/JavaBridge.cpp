#include "bridge/JavaBridge.h"

#include "bridge/AdCallbacks.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/trace.h"
#include "engine/jvm/jni.h"

/// Java threads hand work for the engine thread here; it runs at the start
/// of the next frame. Any thread.
extern "C" JNIEXPORT void JNICALL Java_module_Module_postToEngineThread(JNIEnv* env, jclass, jobject task) {
    engine::Jni::postRunnable(env, task);
}

/// Opens a web address through the engine (http and https only). Engine thread.
extern "C" JNIEXPORT void JNICALL Java_module_Module_openInBrowser(JNIEnv* env, jclass, jstring url) {
    const std::string address = engine::Jni::toUtf8(env, url);
    engine::Engine* e = engine::Engine::instance();
    if (e == nullptr) return;
    if (engine::Platform* p = e->platform()) {
        p->openUrl(address);
    } else {
        e->trace().write("url", {engine::Trace::quote(address)});
        engine::log(engine::LogLevel::Info, "bridge", "no platform to open %s", address.c_str());
    }
}

bool registerJavaBridgeNatives() {
    static const JNINativeMethod moduleNatives[] = {
        {const_cast<char*>("postToEngineThread"), const_cast<char*>("(Ljava/lang/Runnable;)V"),
         reinterpret_cast<void*>(&Java_module_Module_postToEngineThread)},
        {const_cast<char*>("openInBrowser"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_module_Module_openInBrowser)},
    };
    const bool module = engine::Jni::registerNatives("module/Module", moduleNatives, 2);
    const bool callbacks = registerJavaCallbacks();
    return module && callbacks;
}

bool startJavaBridge(const std::string& classPath, bool verbose) {
    engine::JvmOptions options;
    options.classPath = classPath;
    if (verbose) options.extraOptions.push_back("-Dtarvoleap.verbose=true");
    if (!engine::Jni::startDesktopVm(options)) return false;
    if (!registerJavaBridgeNatives())
        engine::log(engine::LogLevel::Warning, "bridge", "some Java callbacks are not bound; their reports are lost");
    return true;
}
