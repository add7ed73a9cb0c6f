// Entry point when Java loads the native part as a shared library: the VM
// is the caller's, and the exported Java_module_... names are found as they
// are, so nothing needs binding here.
#include "engine/jvm/jni.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::Jni::adoptVm(vm);
    return JNI_VERSION_1_6;
}
