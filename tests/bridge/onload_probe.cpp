// Test-only native of module.OnLoadMain: whether JNI_OnLoad handed the VM
// to the engine, and whether a bridge call from native code reaches Java.
#include <jni.h>

#include "bridge/AdNetworks.h"
#include "engine/jvm/jni.h"

extern "C" JNIEXPORT jboolean JNICALL Java_module_OnLoadMain_vmTaken(JNIEnv*, jclass) {
    return engine::Jni::hasVm() && engine::Jni::env() != nullptr ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_module_OnLoadMain_callBack(JNIEnv*, jclass) {
    startAdNetwork(*findAdNetwork(AD_SUPERSONIC), "from native \xF0\x9F\x8E\x89");
}
