// The VM pointer, per-thread environments, static-method lookup, natives and
// the hand-over of Java Runnables to the engine thread.
#include "engine/jvm/jni.h"

#include <atomic>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"

namespace engine {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// The one VM of the process; set once, read from any thread.
std::atomic<JavaVM*> theVm{nullptr};

// Detaches a thread that env() attached, when that thread ends.
struct ThreadAttachment {
    bool attached = false;
    ~ThreadAttachment() {
        JavaVM* vm = theVm.load();
        if (attached && vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment threadAttachment;

void runRunnable(jobject runnable) {
    JNIEnv* env = Jni::env();
    if (env == nullptr || runnable == nullptr) return;
    LocalRef<jclass> cls(env, env->GetObjectClass(runnable));
    jmethodID run = cls ? env->GetMethodID(cls.get(), "run", "()V") : nullptr;
    if (run == nullptr) {
        Jni::clearException(env, "Runnable.run lookup");
        return;
    }
    env->CallVoidMethod(runnable, run);
    Jni::clearException(env, "Runnable.run");
}

}  // namespace

GlobalRef::GlobalRef(JNIEnv* env, jobject object) {
    if (env != nullptr && object != nullptr) ref_ = env->NewGlobalRef(object);
}

GlobalRef::~GlobalRef() {
    if (ref_ == nullptr) return;
    if (JNIEnv* env = Jni::env()) env->DeleteGlobalRef(ref_);
}

void Jni::adoptVm(JavaVM* vm) {
    theVm.store(vm);
}

bool Jni::hasVm() {
    return theVm.load() != nullptr;
}

JavaVM* Jni::vm() {
    return theVm.load();
}

JNIEnv* Jni::env() {
    JavaVM* vm = theVm.load();
    if (vm == nullptr) {
        // A VM deferred at start-up comes up here, before its first use.
        if (!finishDeferredVm()) return nullptr;
        vm = theVm.load();
        if (vm == nullptr) return nullptr;
    }
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        logOnce("jni:getenv", LogLevel::Error, "jni", "cannot get the Java environment (error %d)",
                static_cast<int>(rc));
        return nullptr;
    }
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logOnce("jni:attach", LogLevel::Error, "jni", "cannot attach a thread to the Java VM");
        return nullptr;
    }
    threadAttachment.attached = true;
    return env;
}

bool Jni::clearException(JNIEnv* env, const std::string& where) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    logOnce("jni:exception:" + where, LogLevel::Warning, "jni", "a Java exception was cleared after %s", where.c_str());
    return true;
}

bool Jni::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method, const char* signature) {
    info = JniMethodInfo{};
    if (classPath == nullptr || method == nullptr || signature == nullptr) return false;
    JNIEnv* env = Jni::env();
    if (env == nullptr) return false;

    jclass cls = env->FindClass(classPath);
    if (cls == nullptr) {
        env->ExceptionClear();
        logOnce(std::string("jni:class:") + classPath, LogLevel::Warning, "jni", "no Java class %s", classPath);
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (id == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        logOnce(std::string("jni:method:") + classPath + "." + method + signature, LogLevel::Warning, "jni",
                "no static Java method %s.%s%s", classPath, method, signature);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

bool Jni::registerNatives(const char* classPath, const JNINativeMethod* methods, int count) {
    JNIEnv* env = Jni::env();
    if (env == nullptr || classPath == nullptr) return false;
    LocalRef<jclass> cls(env, env->FindClass(classPath));
    if (!cls) {
        env->ExceptionClear();
        log(LogLevel::Warning, "jni", "cannot bind natives: no Java class %s", classPath);
        return false;
    }
    if (env->RegisterNatives(cls.get(), methods, count) != JNI_OK) {
        env->ExceptionClear();
        log(LogLevel::Warning, "jni", "cannot bind the natives of %s", classPath);
        return false;
    }
    return true;
}

void Jni::postRunnable(JNIEnv* env, jobject runnable) {
    if (env == nullptr || runnable == nullptr) return;
    auto ref = std::make_shared<GlobalRef>(env, runnable);
    if (ref->get() == nullptr) {
        clearException(env, "NewGlobalRef");
        return;
    }
    // Handed over under the link's lock, so an engine that is shutting down
    // is never touched; dropped work releases its reference right here.
    if (!MainThreadLink::post(MainThreadLink::token(), [ref] { runRunnable(ref->get()); }))
        logOnce("jni:post-without-engine", LogLevel::Warning, "jni",
                "a Java task arrived with no engine running; dropped");
}

}  // namespace engine
