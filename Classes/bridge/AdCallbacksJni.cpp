// The JNI back end of the advertising callbacks: the natives of the Java
// part's network classes, each forwarding to the update_... functions.
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "bridge/AdCallbacks.h"
#include "engine/core/log.h"
#include "engine/jvm/jni.h"

namespace {

int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void logCallback(const char* name) {
    engine::log(engine::LogLevel::Info, "java", "%s", name);
}

}  // namespace

// --- the exported callbacks ------------------------------------------------------
// Each is the native method of the same name in module.<class>; the Java part
// calls them on the engine thread.
extern "C" JNIEXPORT void JNICALL Java_module_SuperSonicAd_JNISuperSonicOnOfferwallInitSuccess(JNIEnv*, jclass) {
    logCallback("JNISuperSonicOnOfferwallInitSuccess");
    update_OfferWall_Init_Success(AD_SUPERSONIC);
}

extern "C" JNIEXPORT void JNICALL Java_module_SuperSonicAd_JNISuperSonicOnOfferwallAdCredited(JNIEnv*, jclass,
                                                                                              jint credits,
                                                                                              jint /*total*/,
                                                                                              jboolean flag) {
    logCallback("JNISuperSonicOnOfferwallAdCredited");
    if (flag != JNI_FALSE) update_OfferWall_Reward(AD_SUPERSONIC, clampToInt(static_cast<int64_t>(credits) * 10));
}

extern "C" JNIEXPORT void JNICALL Java_module_SuperSonicAd_JNISuperSonicOnVideoAvailabilityChanged(JNIEnv*, jclass,
                                                                                                   jboolean available) {
    logCallback("JNISuperSonicOnVideoAvailabilityChanged");
    update_AwardedVideo_Init_Status(AD_SUPERSONIC, available != JNI_FALSE);
}

extern "C" JNIEXPORT void JNICALL Java_module_SuperSonicAd_JNISuperSonicOnRewardedVideoAdRewarded(JNIEnv*, jclass) {
    logCallback("JNISuperSonicOnRewardedVideoAdRewarded");
    update_AwardedVideo_Reward(AD_SUPERSONIC);
}

extern "C" JNIEXPORT void JNICALL Java_module_SuperSonicAd_JNISuperSonicOnInterstitialAvailability(JNIEnv*, jclass,
                                                                                                   jboolean available) {
    logCallback("JNISuperSonicOnInterstitialAvailability");
    update_Interstitial_Init_Status(AD_SUPERSONIC, available != JNI_FALSE);
}

extern "C" JNIEXPORT void JNICALL Java_module_SuperSonicAd_JNISuperSonicOnInterstitialAdClicked(JNIEnv*, jclass) {
    logCallback("JNISuperSonicOnInterstitialAdClicked");
    update_Interstitial_Reward(AD_SUPERSONIC);
}

extern "C" JNIEXPORT void JNICALL Java_module_NativeX_JNINativeXOnOfferwallInitSuccess(JNIEnv*, jclass) {
    logCallback("JNINativeXOnOfferwallInitSuccess");
    update_OfferWall_Init_Success(AD_NATIVEX);
}

extern "C" JNIEXPORT void JNICALL Java_module_NativeX_JNINativeXAdCredited(JNIEnv*, jclass, jint amount) {
    logCallback("JNINativeXAdCredited");
    update_OfferWall_Reward(AD_NATIVEX, amount);
}

extern "C" JNIEXPORT void JNICALL Java_module_NativeX_JNINativeXOnVideoAvailabilityChanged(JNIEnv*, jclass,
                                                                                           jboolean available) {
    logCallback("JNINativeXOnVideoAvailabilityChanged");
    update_AwardedVideo_Init_Status(AD_NATIVEX, available != JNI_FALSE);
}

extern "C" JNIEXPORT void JNICALL Java_module_TapjoyAd_JNITapjoyOnOfferwallInitSuccess(JNIEnv*, jclass) {
    logCallback("JNITapjoyOnOfferwallInitSuccess");
    update_OfferWall_Init_Success(AD_TAPJOY);
}

extern "C" JNIEXPORT void JNICALL Java_module_TapjoyAd_JNITapjoyAdCredited(JNIEnv*, jclass, jint amount) {
    logCallback("JNITapjoyAdCredited");
    update_OfferWall_Reward(AD_TAPJOY, amount);
}

extern "C" JNIEXPORT void JNICALL Java_module_Quillet_JNIQuilletOnVideoAvailabilityChanged(JNIEnv*, jclass,
                                                                                           jboolean available) {
    logCallback("JNIQuilletOnVideoAvailabilityChanged");
    update_AwardedVideo_Init_Status(AD_QUILLET, available != JNI_FALSE);
}

extern "C" JNIEXPORT void JNICALL Java_module_Quillet_JNIQuilletOnRewardedVideoAdRewarded(JNIEnv*, jclass) {
    logCallback("JNIQuilletOnRewardedVideoAdRewarded");
    update_AwardedVideo_Reward(AD_QUILLET);
}

extern "C" JNIEXPORT void JNICALL Java_module_VungleAd_JNIVungleOnVideoAvailabilityChanged(JNIEnv*, jclass,
                                                                                           jboolean available) {
    logCallback("JNIVungleOnVideoAvailabilityChanged");
    update_AwardedVideo_Init_Status(AD_VUNGLE, available != JNI_FALSE);
}

extern "C" JNIEXPORT void JNICALL Java_module_VungleAd_JNIVungleOnRewardedVideoAdRewarded(JNIEnv*, jclass) {
    logCallback("JNIVungleOnRewardedVideoAdRewarded");
    update_AwardedVideo_Reward(AD_VUNGLE);
}

extern "C" JNIEXPORT void JNICALL Java_module_WhiteComAd_JNIWhiteComOnOfferwallInitSuccess(JNIEnv*, jclass) {
    logCallback("JNIWhiteComOnOfferwallInitSuccess");
    update_OfferWall_Init_Success(AD_WHITECOM);
}

extern "C" JNIEXPORT void JNICALL Java_module_WhiteComAd_JNIWhiteComOnOfferwallAdCredited(JNIEnv*, jclass,
                                                                                          jint amount) {
    logCallback("JNIWhiteComOnOfferwallAdCredited");
    update_OfferWall_Reward(AD_WHITECOM, amount);
}

extern "C" JNIEXPORT void JNICALL Java_module_TrialPayAd_JNITrialPayOnOfferwallInitSuccess(JNIEnv*, jclass) {
    logCallback("JNITrialPayOnOfferwallInitSuccess");
    update_OfferWall_Init_Success(AD_TRIALPAY);
}

extern "C" JNIEXPORT void JNICALL Java_module_TrialPayAd_JNITrialPayOnOfferwallAdCredited(JNIEnv*, jclass,
                                                                                          jint amount) {
    logCallback("JNITrialPayOnOfferwallAdCredited");
    update_OfferWall_Reward(AD_TRIALPAY, amount);
}

bool registerJavaCallbacks() {
    struct Binding {
        const char* classPath;
        JNINativeMethod method;
    };
    const auto bind = [](const char* classPath, const char* name, const char* signature, void* function) {
        return Binding{classPath, JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function}};
    };
    const Binding bindings[] = {
        bind("module/SuperSonicAd", "JNISuperSonicOnOfferwallInitSuccess", "()V",
             reinterpret_cast<void*>(&Java_module_SuperSonicAd_JNISuperSonicOnOfferwallInitSuccess)),
        bind("module/SuperSonicAd", "JNISuperSonicOnOfferwallAdCredited", "(IIZ)V",
             reinterpret_cast<void*>(&Java_module_SuperSonicAd_JNISuperSonicOnOfferwallAdCredited)),
        bind("module/SuperSonicAd", "JNISuperSonicOnVideoAvailabilityChanged", "(Z)V",
             reinterpret_cast<void*>(&Java_module_SuperSonicAd_JNISuperSonicOnVideoAvailabilityChanged)),
        bind("module/SuperSonicAd", "JNISuperSonicOnRewardedVideoAdRewarded", "()V",
             reinterpret_cast<void*>(&Java_module_SuperSonicAd_JNISuperSonicOnRewardedVideoAdRewarded)),
        bind("module/SuperSonicAd", "JNISuperSonicOnInterstitialAvailability", "(Z)V",
             reinterpret_cast<void*>(&Java_module_SuperSonicAd_JNISuperSonicOnInterstitialAvailability)),
        bind("module/SuperSonicAd", "JNISuperSonicOnInterstitialAdClicked", "()V",
             reinterpret_cast<void*>(&Java_module_SuperSonicAd_JNISuperSonicOnInterstitialAdClicked)),
        bind("module/NativeX", "JNINativeXOnOfferwallInitSuccess", "()V",
             reinterpret_cast<void*>(&Java_module_NativeX_JNINativeXOnOfferwallInitSuccess)),
        bind("module/NativeX", "JNINativeXAdCredited", "(I)V",
             reinterpret_cast<void*>(&Java_module_NativeX_JNINativeXAdCredited)),
        bind("module/NativeX", "JNINativeXOnVideoAvailabilityChanged", "(Z)V",
             reinterpret_cast<void*>(&Java_module_NativeX_JNINativeXOnVideoAvailabilityChanged)),
        bind("module/TapjoyAd", "JNITapjoyOnOfferwallInitSuccess", "()V",
             reinterpret_cast<void*>(&Java_module_TapjoyAd_JNITapjoyOnOfferwallInitSuccess)),
        bind("module/TapjoyAd", "JNITapjoyAdCredited", "(I)V",
             reinterpret_cast<void*>(&Java_module_TapjoyAd_JNITapjoyAdCredited)),
        bind("module/Quillet", "JNIQuilletOnVideoAvailabilityChanged", "(Z)V",
             reinterpret_cast<void*>(&Java_module_Quillet_JNIQuilletOnVideoAvailabilityChanged)),
        bind("module/Quillet", "JNIQuilletOnRewardedVideoAdRewarded", "()V",
             reinterpret_cast<void*>(&Java_module_Quillet_JNIQuilletOnRewardedVideoAdRewarded)),
        bind("module/VungleAd", "JNIVungleOnVideoAvailabilityChanged", "(Z)V",
             reinterpret_cast<void*>(&Java_module_VungleAd_JNIVungleOnVideoAvailabilityChanged)),
        bind("module/VungleAd", "JNIVungleOnRewardedVideoAdRewarded", "()V",
             reinterpret_cast<void*>(&Java_module_VungleAd_JNIVungleOnRewardedVideoAdRewarded)),
        bind("module/WhiteComAd", "JNIWhiteComOnOfferwallInitSuccess", "()V",
             reinterpret_cast<void*>(&Java_module_WhiteComAd_JNIWhiteComOnOfferwallInitSuccess)),
        bind("module/WhiteComAd", "JNIWhiteComOnOfferwallAdCredited", "(I)V",
             reinterpret_cast<void*>(&Java_module_WhiteComAd_JNIWhiteComOnOfferwallAdCredited)),
        bind("module/TrialPayAd", "JNITrialPayOnOfferwallInitSuccess", "()V",
             reinterpret_cast<void*>(&Java_module_TrialPayAd_JNITrialPayOnOfferwallInitSuccess)),
        bind("module/TrialPayAd", "JNITrialPayOnOfferwallAdCredited", "(I)V",
             reinterpret_cast<void*>(&Java_module_TrialPayAd_JNITrialPayOnOfferwallAdCredited)),
    };
    // Bound class by class: a class that lacks its natives does not keep the
    // others from being bound.
    bool all = true;
    const size_t count = sizeof(bindings) / sizeof(bindings[0]);
    for (size_t start = 0; start < count;) {
        size_t end = start;
        JNINativeMethod methods[8];
        int n = 0;
        while (end < count && std::strcmp(bindings[end].classPath, bindings[start].classPath) == 0 && n < 8)
            methods[n++] = bindings[end++].method;
        all = engine::Jni::registerNatives(bindings[start].classPath, methods, n) && all;
        start = end;
    }
    return all;
}
