// The JNI back end of the calls the game makes on the Java part.
#include "bridge/Module.h"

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

// A Java string of `text` held for the length of one call, or an empty holder
// (pending error cleared) if it cannot be made.
engine::LocalRef<jstring> javaString(JNIEnv* env, const char* text) {
    jstring s = engine::Jni::newString(env, text);
    if (s == nullptr) engine::Jni::clearException(env, "NewString");
    return engine::LocalRef<jstring>(env, s);
}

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
    engine::LocalRef<jclass> cls(info.env, info.classID);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    threw(info.env, classPath, method);
}

void common_void_1_string_call(const char* classPath, const char* method, const char* arg) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigString), engine::Trace::quote(orEmpty(arg))});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSigString)) return;
    engine::LocalRef<jclass> cls(info.env, info.classID);
    engine::LocalRef<jstring> s = javaString(info.env, arg);
    if (!s) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, s.get());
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
    engine::LocalRef<jclass> cls(info.env, info.classID);
    engine::LocalRef<jstring> s1 = javaString(info.env, arg1);
    if (!s1) return;
    engine::LocalRef<jstring> s2 = javaString(info.env, arg2);
    if (!s2) return;
    engine::LocalRef<jstring> s3 = javaString(info.env, arg3);
    if (!s3) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, s1.get(), s2.get(), s3.get());
    threw(info.env, classPath, method);
}

bool common_bool_call(const char* classPath, const char* method) {
    if (engine::Trace* t = javaTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigBool)});
    engine::JniMethodInfo info;
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, kSigBool)) return false;
    engine::LocalRef<jclass> cls(info.env, info.classID);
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
    engine::LocalRef<jclass> cls(info.env, info.classID);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, arg ? JNI_TRUE : JNI_FALSE);
    threw(info.env, classPath, method);
}
