// The JVM back end: one Java VM per process, reached from any thread, and
// static Java methods found by class path, name and signature. The VM comes
// either from startDesktopVm (the desktop executable loads libjvm itself, so
// the game still runs where no JDK is installed) or from JNI_OnLoad (Java
// loaded the native part as a library). Without a VM every lookup fails,
// which callers treat as a silent no-op.
#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a static-method lookup gives: the calling thread's environment, a
/// local reference to the class (the caller deletes it) and the method id.
/// Valid only on the thread that made the lookup.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// Owns one local reference and deletes it when it goes. Use and drop it on
/// the thread whose environment made the reference.
template <class T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.ref_) { other.ref_ = nullptr; }
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = other.ref_;
            other.ref_ = nullptr;
        }
        return *this;
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    /// Deletes the reference now.
    void reset() {
        if (ref_ != nullptr && env_ != nullptr) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

/// Owns one global reference; deletes it on whichever thread lets it go
/// (attaching that thread if it must). Safe from any thread.
class GlobalRef {
public:
    GlobalRef(JNIEnv* env, jobject object);
    ~GlobalRef();
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    jobject get() const { return ref_; }

private:
    jobject ref_ = nullptr;
};

/// Receives what the VM prints (the warnings of -Xcheck:jni among them).
/// The VM calls it from any of its threads, so it must be thread-safe.
using JvmPrintHook = jint(JNICALL*)(FILE* stream, const char* format, va_list args);

/// Plain values: safe from any thread.
struct JvmOptions {
    std::string classPath;             // jar files or folders, ':'-separated
    bool checkJni = false;             // -Xcheck:jni
    JvmPrintHook printHook = nullptr;  // the VM's "vfprintf" hook
    std::vector<std::string> extraOptions;
};

/// Safe from any thread (each thread gets its own environment), except
/// startDesktopVm: call it once, at start-up, on the engine thread.
class Jni {
public:
    /// Loads libjvm (from $JAVA_HOME, then the JDK of `java` on PATH, then
    /// /usr/lib/jvm/default-java) and creates the VM on the calling thread,
    /// which becomes attached. The VM runs with -Xrs so that the game keeps
    /// its own signal handlers. Returns false, after one log line, when no
    /// JVM can be found or started; a second call returns whether one runs.
    static bool startDesktopVm(const std::string& classPath);
    static bool startDesktopVm(const JvmOptions& options);
    /// Starts the desktop VM later, so start-up does not wait for it: on
    /// startDeferredVmInBackground(), or on the first env() (which then
    /// starts it on its own thread, or waits for the start under way), so
    /// every Java call sees the VM as if it had been started first.
    /// `started` runs once on the thread that made the VM, right after it
    /// started (natives are bound there). Once, at start-up, engine thread.
    static void deferDesktopVm(const JvmOptions& options, std::function<void()> started);
    /// Starts a deferred VM on a thread of its own now; nothing if none is
    /// deferred or it has started. Any thread.
    static void startDeferredVmInBackground();
    /// Finishes a deferred start: starts it on the calling thread if nothing
    /// has, or waits for the one under way. True when a VM runs afterwards
    /// (also when none was ever deferred but one runs). Any thread.
    static bool finishDeferredVm();
    /// Waits for a deferred start that is under way to finish, so the
    /// process never ends in the middle of it; starts none. Engine thread.
    static void waitForDeferredVmStart();
    /// Takes the VM that loaded the native part (JNI_OnLoad).
    static void adoptVm(JavaVM* vm);
    static bool hasVm();
    static JavaVM* vm();

    /// The calling thread's environment, attaching the thread (as a daemon,
    /// detached again when the thread ends) if it is not yet; null without
    /// a VM.
    static JNIEnv* env();

    /// Finds a static method. On success `info` holds the environment, a
    /// local class reference the caller must delete, and the method id. A
    /// missing class or method clears the pending Java error, is logged
    /// once and gives false; so does a missing VM (without a log line).
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature);

    /// Clears a pending Java exception; returns whether there was one. The
    /// first one for each `where` is logged.
    static bool clearException(JNIEnv* env, const std::string& where);

    /// Binds native methods of `classPath`. HotSpot does not look for
    /// natives exported from an executable, so the desktop binds them here.
    static bool registerNatives(const char* classPath, const JNINativeMethod* methods, int count);

    /// Runs `runnable` (a java.lang.Runnable) on the engine thread at the
    /// start of the next frame. Thread-safe: Java threads call it through a
    /// native method. The runnable is held by a global reference until it
    /// has run, or until the engine drops it at shutdown; with no engine
    /// running it is dropped at once (logged once).
    static void postRunnable(JNIEnv* env, jobject runnable);

    /// A Java string with exactly the characters of `utf8` (built from
    /// UTF-16, so characters outside the Basic Multilingual Plane survive;
    /// malformed bytes become U+FFFD). Null `utf8` is the empty string.
    static jstring newString(JNIEnv* env, const char* utf8);
    /// The UTF-8 text of a Java string; empty for null.
    static std::string toUtf8(JNIEnv* env, jstring text);

    static std::u16string utf8ToUtf16(std::string_view utf8);
    static std::string utf16ToUtf8(std::u16string_view utf16);

    /// The libjvm.so candidates, in search order (existing files only).
    static std::vector<std::string> libjvmCandidates();
};

}  // namespace engine
