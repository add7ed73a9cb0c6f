// The JNI back end of the calls the game makes on the Java part.
#include "bridge/Module.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/jvm/jni.h"

namespace {

constexpr const char* kSigVoid = "()V";
constexpr const char* kSigString = "(Ljava/lang/String;)V";
constexpr const char* kSig3Strings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSigBool = "()Z";
constexpr const char* kSigVoidBool = "(Z)V";

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

engine::Trace* javaTrace() {
    engine::Engine* e = engine::Engine::instance();
    return e != nullptr && e->trace().enabled() ? &e->trace() : nullptr;
}

// The local references of one call: the Java strings are deleted in the
// order they were made, then the class, so nothing outlives the call.
class CallRefs {
public:
    explicit CallRefs(const engine::JniMethodInfo& info) : env_(info.env), class_(info.classID) {}
    ~CallRefs() {
        for (size_t i = 0; i < count_; ++i) env_->DeleteLocalRef(strings_[i]);
        env_->DeleteLocalRef(class_);
    }
    CallRefs(const CallRefs&) = delete;
    CallRefs& operator=(const CallRefs&) = delete;

    /// A Java string of `text`, or null (pending error cleared) if it cannot be made.
    jstring string(const char* text) {
        jstring s = engine::Jni::newString(env_, text);
        if (s == nullptr) {
            engine::Jni::clearException(env_, "NewString");
            return nullptr;
        }
        strings_[count_++] = s;
        return s;
    }

private:
    JNIEnv* env_;
    jclass class_;
    std::array<jstring, 3> strings_{};
    size_t count_ = 0;
};

// Clears what the Java method threw; true if it threw.
bool threw(JNIEnv* env, const char* classPath, const char* method) {
    if (!env->ExceptionCheck()) return false;
    return engine::Jni::clearException(env, std::string(classPath) + "." + method);
}

}  // namespace

void common_void_call(const char* classPath, const char* method) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigVoid)});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSigVoid)) return;
    CallRefs refs(info);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    threw(info.env, classPath, method);
}

void common_void_1_string_call(const char* classPath, const char* method, const char* arg) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigString), engine::Trace::quote(orEmpty(arg))});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSigString)) return;
    CallRefs refs(info);
    jstring s = refs.string(arg);
    if (s == nullptr) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, s);
    threw(info.env, classPath, method);
}

void common_void_3_string_call(const char* classPath, const char* method, const char* arg1, const char* arg2,
                               const char* arg3) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSig3Strings), engine::Trace::quote(orEmpty(arg1)),
                          engine::Trace::quote(orEmpty(arg2)), engine::Trace::quote(orEmpty(arg3))});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSig3Strings)) return;
    CallRefs refs(info);
    jstring s1 = refs.string(arg1);
    jstring s2 = s1 != nullptr ? refs.string(arg2) : nullptr;
    jstring s3 = s2 != nullptr ? refs.string(arg3) : nullptr;
    if (s3 == nullptr) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, s1, s2, s3);
    threw(info.env, classPath, method);
}

bool common_bool_call(const char* classPath, const char* method) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigBool)});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSigBool)) return false;
    CallRefs refs(info);
    const jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    // A method that threw has no answer.
    if (threw(info.env, classPath, method)) return false;
    return result != JNI_FALSE;
}

void common_void_1_bool_call(const char* classPath, const char* method, bool arg) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigVoidBool), arg ? "true" : "false"});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSigVoidBool)) return;
    CallRefs refs(info);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, arg ? JNI_TRUE : JNI_FALSE);
    threw(info.env, classPath, method);
}
