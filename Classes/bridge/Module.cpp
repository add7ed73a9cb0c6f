// The JNI back end of the calls the game makes on the Java part.
#include "bridge/Module.h"

#include "bridge/JavaClock.h"
#include "bridge/ModuleShared.h"
#include "engine/jvm/jni.h"

using namespace bridge;

namespace {

// A Java string of `text` held for the length of one call, or an empty holder
// (pending error cleared) if it cannot be made.
engine::LocalRef<jstring> javaString(JNIEnv* env, const char* text) {
    jstring s = engine::Jni::newString(env, text);
    if (s == nullptr) engine::Jni::clearException(env, "NewString");
    return engine::LocalRef<jstring>(env, s);
}

// Clears what the Java method threw; true if it threw.
bool threw(JNIEnv* env, const char* classPath, const char* method) {
    // The common case leaves here before the text for the report is put together.
    if (!env->ExceptionCheck()) return false;
    return engine::Jni::clearException(env, std::string(classPath) + "." + method);
}

// Finds the method and brings the Java part's clock up to the engine's.
bool findMethod(engine::JniMethodInfo& info, const char* classPath, const char* method, const char* signature) {
    if (!engine::Jni::getStaticMethodInfo(info, classPath, method, signature)) return false;
    followEngineTimeInJava();
    return true;
}

}  // namespace

void common_void_call(const char* classPath, const char* method) {
    traceCall(classPath, method, kSigVoid);
    engine::JniMethodInfo info;
    if (!findMethod(info, classPath, method, kSigVoid)) return;
    engine::LocalRef<jclass> cls(info.env, info.classID);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    threw(info.env, classPath, method);
}

void common_void_1_string_call(const char* classPath, const char* method, const char* arg) {
    traceCall(classPath, method, kSigString, {arg});
    engine::JniMethodInfo info;
    if (!findMethod(info, classPath, method, kSigString)) return;
    engine::LocalRef<jclass> cls(info.env, info.classID);
    engine::LocalRef<jstring> s = javaString(info.env, arg);
    if (!s) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, s.get());
    threw(info.env, classPath, method);
}

void common_void_3_string_call(const char* classPath, const char* method, const char* arg1, const char* arg2,
                               const char* arg3) {
    traceCall(classPath, method, kSig3Strings, {arg1, arg2, arg3});
    engine::JniMethodInfo info;
    if (!findMethod(info, classPath, method, kSig3Strings)) return;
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
    traceCall(classPath, method, kSigBool);
    engine::JniMethodInfo info;
    if (!findMethod(info, classPath, method, kSigBool)) return false;
    engine::LocalRef<jclass> cls(info.env, info.classID);
    const jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    // A method that threw has no answer.
    if (threw(info.env, classPath, method)) return false;
    return result != JNI_FALSE;
}

void common_void_1_bool_call(const char* classPath, const char* method, bool arg) {
    traceCall(classPath, method, kSigVoidBool, {arg ? "true" : "false"}, true);
    engine::JniMethodInfo info;
    if (!findMethod(info, classPath, method, kSigVoidBool)) return;
    engine::LocalRef<jclass> cls(info.env, info.classID);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, arg ? JNI_TRUE : JNI_FALSE);
    threw(info.env, classPath, method);
}

// Outside a browser there is no page.
std::string Module::pageAddress() {
    return {};
}
