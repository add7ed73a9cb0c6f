#include "bridge/AdNetworks.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "base/SettingsKeys.h"
#include "bridge/AdCallbacks.h"
#include "bridge/Module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace {

const AdNetwork kNetworks[] = {
#define AD_NETWORK(type, JavaClass, key, tag, video, offers, start, wallFlag, videoFlag) \
    {type, "module/" #JavaClass, SettingsKey::key, tag, video, offers, start, wallFlag, videoFlag},
#define AD_CALLBACK(JavaClass, native, report)
#include "bridge/AdNetworks.def"
#undef AD_NETWORK
#undef AD_CALLBACK
};

// Each AD_CALLBACK belongs to the AD_NETWORK above it, named by its class.
enum : int {
#define AD_NETWORK(type, JavaClass, key, tag, video, offers, start, wallFlag, videoFlag) kRow_##JavaClass,
#define AD_CALLBACK(JavaClass, native, report)
#include "bridge/AdNetworks.def"
#undef AD_NETWORK
#undef AD_CALLBACK
};

const AdCallback kCallbacks[] = {
#define AD_NETWORK(type, JavaClass, key, tag, video, offers, start, wallFlag, videoFlag)
#define AD_CALLBACK(JavaClass, native, report) {&kNetworks[kRow_##JavaClass], #native, AdReport::report},
#include "bridge/AdNetworks.def"
#undef AD_NETWORK
#undef AD_CALLBACK
};

int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Logged, and traced so that a run's trace shows on which frame each report
// of the Java part arrived.
void logReport(const char* name) {
    engine::log(engine::LogLevel::Info, "java", "%s", name);
    if (engine::Engine* e = engine::Engine::instance()) e->trace().write("callback", {engine::Trace::quote(name)});
}

}  // namespace

const char* adReportSignature(AdReport report) {
    switch (report) {
        case AdReport::OfferWallCredit:
            return "(I)V";
        case AdReport::OfferWallCreditInTens:
            return "(IIZ)V";
        case AdReport::VideoAvailability:
        case AdReport::InterstitialAvailability:
            return "(Z)V";
        case AdReport::OfferWallReady:
        case AdReport::VideoRewarded:
        case AdReport::InterstitialClicked:
            break;
    }
    return "()V";
}

const AdNetwork* AdNetworkList::begin() const {
    return kNetworks;
}
const AdNetwork* AdNetworkList::end() const {
    return std::end(kNetworks);
}
std::size_t AdNetworkList::size() const {
    return std::size(kNetworks);
}
AdNetworkList adNetworks() {
    return {};
}

const AdCallback* AdCallbackList::begin() const {
    return kCallbacks;
}
const AdCallback* AdCallbackList::end() const {
    return std::end(kCallbacks);
}
std::size_t AdCallbackList::size() const {
    return std::size(kCallbacks);
}
AdCallbackList adCallbacks() {
    return {};
}

const AdNetwork* findAdNetwork(int type) {
    if (type == kNoAdType) return nullptr;
    for (const AdNetwork& network : adNetworks()) {
        if (network.type == type) return &network;
    }
    return nullptr;
}

const AdNetwork* findAdNetworkByVideoName(std::string_view videoName) {
    for (const AdNetwork& network : adNetworks()) {
        if (network.videoName != nullptr && videoName == network.videoName) return &network;
    }
    return nullptr;
}

const AdCallback* findAdCallback(std::string_view name) {
    for (const AdCallback& callback : adCallbacks()) {
        if (name == callback.name) return &callback;
    }
    return nullptr;
}

void startAdNetwork(const AdNetwork& network, const std::string& id) {
    common_void_1_string_call(network.javaClass, network.startMethod, id.c_str());
}

void deliverAdReport(const AdCallback& callback, int amount, bool flag) {
    logReport(callback.name);
    const AD_TYPE type = static_cast<AD_TYPE>(callback.network->type);
    switch (callback.report) {
        case AdReport::OfferWallReady:
            update_OfferWall_Init_Success(type);
            break;
        case AdReport::OfferWallCredit:
            update_OfferWall_Reward(type, amount);
            break;
        case AdReport::OfferWallCreditInTens:
            if (flag) update_OfferWall_Reward(type, clampToInt(static_cast<int64_t>(amount) * 10));
            break;
        case AdReport::VideoAvailability:
            update_AwardedVideo_Init_Status(type, flag);
            break;
        case AdReport::VideoRewarded:
            update_AwardedVideo_Reward(type);
            break;
        case AdReport::InterstitialAvailability:
            update_Interstitial_Init_Status(type, flag);
            break;
        case AdReport::InterstitialClicked:
            update_Interstitial_Reward(type);
            break;
    }
}
