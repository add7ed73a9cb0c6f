// The browser's back end of the calls the game makes on its platform part:
// each call goes to the page's JavaScript (web/platform.js), which answers
// with the same demo networks as the desktop's Java part and reports back
// through the exported functions below. With --no-java (the page's `nojava`)
// every call is the silent no-op, as without a JVM. Engine thread only.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "bridge/AdCallbacks.h"
#include "bridge/Module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/trace.h"
#include "engine/host/application.h"

// clang-format off
EM_JS(int, tarvo_platform_call, (const char* classPath, const char* method, const char* signature,
                                 const char* arg1, const char* arg2, const char* arg3, int flag), {
    var platform = Module["tarvoPlatform"];
    if (!platform) return 0;
    var text = function(p) { return p ? UTF8ToString(p) : ""; };
    try {
        return platform.call(text(classPath), text(method), text(signature),
                             [text(arg1), text(arg2), text(arg3)], flag !== 0) ? 1 : 0;
    } catch (error) {
        console.error("platform: " + text(classPath) + "." + text(method) + " threw: " + error);
        return 0;
    }
});
// clang-format on

namespace {

constexpr const char* kSigVoid = "()V";
constexpr const char* kSigString = "(Ljava/lang/String;)V";
constexpr const char* kSig3Strings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSigBool = "()Z";
constexpr const char* kSigVoidBool = "(Z)V";

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

engine::Trace* callTrace() {
    engine::Engine* e = engine::Engine::instance();
    return e != nullptr && e->trace().enabled() ? &e->trace() : nullptr;
}

// Whether the platform part runs in this page (not with --no-java).
bool platformRuns() {
    const engine::Application* app = engine::Application::launched();
    return app == nullptr || !app->launchFacts().noJava;
}

bool call(const char* classPath, const char* method, const char* signature, const char* arg1 = nullptr,
          const char* arg2 = nullptr, const char* arg3 = nullptr, bool flag = false) {
    if (!platformRuns()) return false;
    return tarvo_platform_call(orEmpty(classPath), orEmpty(method), signature, orEmpty(arg1), orEmpty(arg2),
                               orEmpty(arg3), flag ? 1 : 0) != 0;
}

int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void logCallback(const char* name) {
    engine::log(engine::LogLevel::Info, "java", "%s", name);
}

}  // namespace

void common_void_call(const char* classPath, const char* method) {
    if (engine::Trace* t = callTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigVoid)});
    call(classPath, method, kSigVoid);
}

void common_void_1_string_call(const char* classPath, const char* method, const char* arg) {
    if (engine::Trace* t = callTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigString), engine::Trace::quote(orEmpty(arg))});
    call(classPath, method, kSigString, arg);
}

void common_void_3_string_call(const char* classPath, const char* method, const char* arg1, const char* arg2,
                               const char* arg3) {
    if (engine::Trace* t = callTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSig3Strings), engine::Trace::quote(orEmpty(arg1)),
                          engine::Trace::quote(orEmpty(arg2)), engine::Trace::quote(orEmpty(arg3))});
    call(classPath, method, kSig3Strings, arg1, arg2, arg3);
}

bool common_bool_call(const char* classPath, const char* method) {
    if (engine::Trace* t = callTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigBool)});
    return call(classPath, method, kSigBool);
}

void common_void_1_bool_call(const char* classPath, const char* method, bool arg) {
    if (engine::Trace* t = callTrace())
        t->write("java", {engine::Trace::quote(orEmpty(classPath)), engine::Trace::quote(orEmpty(method)),
                          engine::Trace::quote(kSigVoidBool), arg ? "true" : "false"});
    call(classPath, method, kSigVoidBool, nullptr, nullptr, nullptr, arg);
}

// --- what the page reports back ------------------------------------------------
// The page calls these between frames, on the one thread there is.

/// A network's report, by the name its Java native has ("JNINativeXAdCredited"),
/// with up to two whole numbers and a flag. Unknown names are logged and dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_ad_report(const char* name, int amount, int flag) {
    const std::string n = orEmpty(name);
    const bool on = flag != 0;
    logCallback(n.c_str());
    if (n == "JNISuperSonicOnOfferwallInitSuccess") {
        update_OfferWall_Init_Success(AD_SUPERSONIC);
    } else if (n == "JNISuperSonicOnOfferwallAdCredited") {
        // Credits come in tens of coins, as from the Java part.
        if (on) update_OfferWall_Reward(AD_SUPERSONIC, clampToInt(static_cast<int64_t>(amount) * 10));
    } else if (n == "JNISuperSonicOnVideoAvailabilityChanged") {
        update_AwardedVideo_Init_Status(AD_SUPERSONIC, on);
    } else if (n == "JNISuperSonicOnRewardedVideoAdRewarded") {
        update_AwardedVideo_Reward(AD_SUPERSONIC);
    } else if (n == "JNISuperSonicOnInterstitialAvailability") {
        update_Interstitial_Init_Status(AD_SUPERSONIC, on);
    } else if (n == "JNISuperSonicOnInterstitialAdClicked") {
        update_Interstitial_Reward(AD_SUPERSONIC);
    } else if (n == "JNINativeXOnOfferwallInitSuccess") {
        update_OfferWall_Init_Success(AD_NATIVEX);
    } else if (n == "JNINativeXAdCredited") {
        update_OfferWall_Reward(AD_NATIVEX, amount);
    } else if (n == "JNINativeXOnVideoAvailabilityChanged") {
        update_AwardedVideo_Init_Status(AD_NATIVEX, on);
    } else if (n == "JNITapjoyOnOfferwallInitSuccess") {
        update_OfferWall_Init_Success(AD_TAPJOY);
    } else if (n == "JNITapjoyAdCredited") {
        update_OfferWall_Reward(AD_TAPJOY, amount);
    } else if (n == "JNIQuilletOnVideoAvailabilityChanged") {
        update_AwardedVideo_Init_Status(AD_QUILLET, on);
    } else if (n == "JNIQuilletOnRewardedVideoAdRewarded") {
        update_AwardedVideo_Reward(AD_QUILLET);
    } else if (n == "JNIVungleOnVideoAvailabilityChanged") {
        update_AwardedVideo_Init_Status(AD_VUNGLE, on);
    } else if (n == "JNIVungleOnRewardedVideoAdRewarded") {
        update_AwardedVideo_Reward(AD_VUNGLE);
    } else if (n == "JNIWhiteComOnOfferwallInitSuccess") {
        update_OfferWall_Init_Success(AD_WHITECOM);
    } else if (n == "JNIWhiteComOnOfferwallAdCredited") {
        update_OfferWall_Reward(AD_WHITECOM, amount);
    } else if (n == "JNITrialPayOnOfferwallInitSuccess") {
        update_OfferWall_Init_Success(AD_TRIALPAY);
    } else if (n == "JNITrialPayOnOfferwallAdCredited") {
        update_OfferWall_Reward(AD_TRIALPAY, amount);
    } else {
        engine::log(engine::LogLevel::Warning, "bridge", "unknown report \"%s\" dropped", n.c_str());
    }
}

/// Opens a web address through the engine (http and https only), as the
/// Java part's openInBrowser does.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_open_url(const char* url) {
    const std::string address = orEmpty(url);
    engine::Engine* e = engine::Engine::instance();
    if (e == nullptr) return;
    if (engine::Platform* p = e->platform()) {
        p->openUrl(address);
    } else {
        e->trace().write("url", {engine::Trace::quote(address)});
    }
}
