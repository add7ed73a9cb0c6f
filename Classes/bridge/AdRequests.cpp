#include "bridge/AdRequests.h"

#include "base/LayerAll.h"
#include "bridge/AdNetworks.h"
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

// Null both when no engine exists and when the engine has no platform, so callers test one pointer
// for the two cases.
engine::Platform* platform() {
    engine::Engine* e = engine::Engine::instance();
    return e != nullptr ? e->platform() : nullptr;
}

// The network of `type` if it offers all of `offer`, else null.
const AdNetwork* offering(AD_TYPE type, unsigned offer) {
    const AdNetwork* network = findAdNetwork(type);
    return network != nullptr && network->has(offer) ? network : nullptr;
}

// Without a platform (core tests, tools) the effect is still traced and logged.
void traceUnserved(std::string_view kind, std::initializer_list<std::string_view> fields) {
    engine::Engine* e = engine::Engine::instance();
    if (e != nullptr) e->trace().write(kind, fields);
}

}  // namespace

std::string default_Share_Link() {
    // The path starts with a slash, so the host the build sets must end without one.
    return std::string(TARVO_STORE_HOST) + "/store/apps/details" + engine::format("?id=%s", kPackageId);
}

void perform_Generate_Ad(AD_TYPE type, const std::string& id) {
    const AdNetwork* network = findAdNetwork(type);
    if (network == nullptr) return;
    startAdNetwork(*network, id);
    // Without an id SuperSonic runs as its demo, whose rewarded video plays
    // and pays: until an advertising file names another, the common video is
    // that one, so "watch a video" is never a dead end.
    if (type == AD_SUPERSONIC && id.empty() && g_video_type.empty()) g_video_type = "supersonic";
}

void perform_Show_OfferWall(AD_TYPE type) {
    if (const AdNetwork* network = offering(type, kAdOfferWall)) common_void_call(network->javaClass, "showOfferWall");
}

void perform_Show_AwardedVideo(AD_TYPE type) {
    if (const AdNetwork* network = offering(type, kAdRewardedVideo))
        common_void_call(network->javaClass, "showAwardedVideo");
}

void perform_Show_AwardedVideo_Common() {
    const AdNetwork* network = findAdNetworkByVideoName(g_video_type);
    if (network != nullptr) perform_Show_AwardedVideo(static_cast<AD_TYPE>(network->type));
}

void perform_Load_Interstitial(AD_TYPE type) {
    if (const AdNetwork* network = offering(type, kAdLoadsInterstitial))
        common_void_call(network->javaClass, "loadInterstitial");
}

void perform_Show_Interstitial(AD_TYPE type) {
    if (const AdNetwork* network = offering(type, kAdInterstitial))
        common_void_call(network->javaClass, "showInterstitial");
}

bool perform_Is_Interstitial_Available(AD_TYPE type) {
    const AdNetwork* network = offering(type, kAdLoadsInterstitial);
    return network != nullptr && common_bool_call(network->javaClass, "isInterstitialAvailable");
}

void perform_Show_Banner(AD_TYPE type, BANNER_POSITION position) {
    const AdNetwork* network = offering(type, kAdBanner);
    if (network == nullptr) return;
    if (!network->has(kAdPlacesBanner)) {
        // A banner the Java part places itself is only switched visible.
        common_void_1_bool_call(network->javaClass, "setBannerVisible", true);
    } else if (position == BANNER_TOP) {
        common_void_call(network->javaClass, "showBanner_Top");
    } else if (position == BANNER_BOTTOM) {
        common_void_call(network->javaClass, "showBanner_Bottom");
    }
}

bool isInternetAvailable() {
    return Module::isInternetAvailable();
}

bool check_Internet_Access() {
    // A Java call that cannot be made also answers false, so without a JVM the player gets the
    // message box and links stay closed.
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
    // The platform is looked up again here because the check reports only yes or no, and it can
    // pass with no platform present.
    if (engine::Platform* p = platform()) {
        p->openUrl(url);
    } else {
        traceUnserved("url", {engine::Trace::quote(url)});
        engine::log(engine::LogLevel::Info, "bridge", "no platform to open %s", url.c_str());
    }
}

void perform_ShareFB(const std::string& title, const std::string& text, const std::string& link) {
    // Leaving here also skips purchase_FB, so the layer is not told of a share that was stopped by
    // the check.
    if (!check_Internet_Access()) return;
    // The defaults are filled in at this point because Module passes its texts on unchanged. The
    // temporary strings live until FB_Share returns, which covers the Java call made inside it.
    Module::FB_Share(title.empty() ? std::string(kDefaultShareTitle) : title, text,
                     link.empty() ? default_Share_Link() : link);
    purchase_FB();
}

void purchase_FB() {
    // With no running layer to tell, the hook is skipped.
    if (LayerAll* layer = runningLayerAll()) layer->update_FB();
}
