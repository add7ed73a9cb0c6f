#include "bridge/AdRequests.h"

#include "base/LayerAll.h"
#include "bridge/Module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/trace.h"

#ifndef TARVO_STORE_HOST
#error "TARVO_STORE_HOST (scheme and host of the store page) must be set by the build"
#endif

std::string g_video_type;

namespace {

constexpr const char* kNoInternetText = "No Internet access!\nPlease check your network connection and try again.";
constexpr const char* kNoInternetTitle = "Error";
constexpr const char* kDefaultShareTitle = "Tarvo Leap";
constexpr const char* kPackageId = "com.Harrowgate.TarvoLeap";

engine::Platform* platform() {
    engine::Engine* e = engine::Engine::instance();
    return e != nullptr ? e->platform() : nullptr;
}

// Without a platform (core tests, tools) the effect is still traced and logged.
void traceUnserved(std::string_view kind, std::initializer_list<std::string_view> fields) {
    engine::Engine* e = engine::Engine::instance();
    if (e != nullptr) e->trace().write(kind, fields);
}

}  // namespace

std::string default_Share_Link() {
    return std::string(TARVO_STORE_HOST) + "/store/apps/details" + engine::format("?id=%s", kPackageId);
}

void perform_Generate_Ad(AD_TYPE type, const std::string& id) {
    switch (type) {
        case AD_SUPERSONIC:
            Module::supersonic_Init(id);
            // Without an id the network runs as its demo, whose rewarded video
            // plays and pays: until an advertising file names another, the
            // common video is that one, so "watch a video" is never a dead end.
            if (id.empty() && g_video_type.empty()) g_video_type = "supersonic";
            break;
        case AD_NATIVEX:
            Module::nativeX_Init(id);
            break;
        case AD_APPODEAL:
            Module::Appodeal_Init(id);
            break;
        case AD_TAPJOY:
            Module::tapjoy_Init(id);
            break;
        case AD_ADMOB:
            Module::admob_Cache_Ad_Banner(id);
            break;
        case AD_QUILLET:
            Module::quillet_Init(id);
            break;
        case AD_VUNGLE:
            Module::vungle_Init(id);
            break;
        case AD_WHITECOM:
            Module::whitecom_Init(id);
            break;
        case AD_TRIALPAY:
            Module::trialpay_Init(id);
            break;
        default:
            break;
    }
}

void perform_Show_OfferWall(AD_TYPE type) {
    switch (type) {
        case AD_SUPERSONIC:
            Module::supersonic_Show_OfferWall();
            break;
        case AD_NATIVEX:
            Module::nativeX_Show_OfferWall();
            break;
        case AD_TAPJOY:
            Module::tapjoy_Show_OfferWall();
            break;
        case AD_WHITECOM:
            Module::whitecom_Show_OfferWall();
            break;
        case AD_TRIALPAY:
            Module::trialpay_Show_OfferWall();
            break;
        default:
            break;
    }
}

void perform_Show_AwardedVideo(AD_TYPE type) {
    switch (type) {
        case AD_SUPERSONIC:
            Module::supersonic_Show_AwardedVideo();
            break;
        case AD_NATIVEX:
            Module::nativeX_Show_AwardedVideo();
            break;
        case AD_TAPJOY:
            Module::tapjoy_Show_AwardedVideo();
            break;
        case AD_QUILLET:
            Module::quillet_Show_AwardedVideo();
            break;
        case AD_VUNGLE:
            Module::vungle_Show_AwardedVideo();
            break;
        default:
            break;
    }
}

void perform_Show_AwardedVideo_Common() {
    if (g_video_type == "supersonic") {
        perform_Show_AwardedVideo(AD_SUPERSONIC);
    } else if (g_video_type == "nativex") {
        perform_Show_AwardedVideo(AD_NATIVEX);
    } else if (g_video_type == "quillet") {
        perform_Show_AwardedVideo(AD_QUILLET);
    } else if (g_video_type == "vungle") {
        perform_Show_AwardedVideo(AD_VUNGLE);
    }
}

void perform_Load_Interstitial(AD_TYPE type) {
    if (type == AD_SUPERSONIC) Module::supersonic_Load_Interstitial();
}

void perform_Show_Interstitial(AD_TYPE type) {
    switch (type) {
        case AD_SUPERSONIC:
            Module::supersonic_Show_Interstitial();
            break;
        case AD_NATIVEX:
            Module::nativeX_Show_Interstitial();
            break;
        case AD_TAPJOY:
            Module::tapjoy_Show_Interstitial();
            break;
        case AD_ADMOB:
            Module::admob_Show_Ad_Interstitial();
            break;
        default:
            break;
    }
}

bool perform_Is_Interstitial_Available(AD_TYPE type) {
    return type == AD_SUPERSONIC && Module::supersonic_Is_Interstitial_Available();
}

void perform_Show_Banner(AD_TYPE type, BANNER_POSITION position) {
    if (type == AD_APPODEAL) {
        if (position == BANNER_TOP) {
            Module::Appodeal_Show_Banner_Top();
        } else if (position == BANNER_BOTTOM) {
            Module::Appodeal_Show_Banner_Bottom();
        }
    } else if (type == AD_ADMOB) {
        Module::admob_Show_Ad_Banner(true);
    }
}

bool isInternetAvailable() {
    return Module::isInternetAvailable();
}

bool check_Internet_Access() {
    if (isInternetAvailable()) return true;
    if (engine::Platform* p = platform()) {
        p->messageBox(kNoInternetText, kNoInternetTitle);
    } else {
        traceUnserved("message", {engine::Trace::quote(kNoInternetTitle), engine::Trace::quote(kNoInternetText)});
        engine::log(engine::LogLevel::Info, "bridge", "no network connection (no platform to show the message box)");
    }
    return false;
}

void perform_Open_URL(const std::string& url) {
    if (!check_Internet_Access()) return;
    if (engine::Platform* p = platform()) {
        p->openUrl(url);
    } else {
        traceUnserved("url", {engine::Trace::quote(url)});
        engine::log(engine::LogLevel::Info, "bridge", "no platform to open %s", url.c_str());
    }
}

void perform_ShareFB(const std::string& title, const std::string& text, const std::string& link) {
    if (!check_Internet_Access()) return;
    Module::FB_Share(title.empty() ? std::string(kDefaultShareTitle) : title, text,
                     link.empty() ? default_Share_Link() : link);
    purchase_FB();
}

void purchase_FB() {
    if (LayerAll* layer = runningLayerAll()) layer->update_FB();
}
