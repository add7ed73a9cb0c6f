// The table of advertising networks (rows in AdNetworks.def) and what is
// made from it: how a request becomes a call on a network's Java class, and
// how a report of a network's natives reaches the routing functions.
// The table is constant; it is read on the engine thread like the rest of
// the bridge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/AdTypes.h"

/// The type of a network the scenes never name; no AD_TYPE request reaches it.
constexpr int kNoAdType = -1;

/// What a network offers, as bits of AdNetwork::offers.
enum AdOffer : unsigned {
    kAdOfferWall = 1u << 0,      ///< "showOfferWall"
    kAdRewardedVideo = 1u << 1,  ///< "showAwardedVideo"
    kAdInterstitial = 1u << 2,   ///< "showInterstitial"
    kAdBanner = 1u << 3,         ///< "setBannerVisible(true)", or the two below
    /// The interstitial is loaded on request ("loadInterstitial") and its
    /// availability can be asked ("isInterstitialAvailable").
    kAdLoadsInterstitial = 1u << 4,
    /// The banner is shown at the top or bottom ("showBanner_Top",
    /// "showBanner_Bottom") instead of being switched visible.
    kAdPlacesBanner = 1u << 5,
};

/// What a native of a network's Java class reports; the kind fixes the
/// native's arguments and the routing function it ends in.
enum class AdReport {
    OfferWallReady,            ///< ()V: update_OfferWall_Init_Success
    OfferWallCredit,           ///< (I)V amount: update_OfferWall_Reward
    OfferWallCreditInTens,     ///< (IIZ)V credits, total, flag: ten coins a credit, only with the flag
    VideoAvailability,         ///< (Z)V: update_AwardedVideo_Init_Status
    VideoRewarded,             ///< ()V: update_AwardedVideo_Reward
    InterstitialAvailability,  ///< (Z)V: update_Interstitial_Init_Status
    InterstitialClicked,       ///< ()V: update_Interstitial_Reward
};

/// The JNI signature of the natives of a report kind.
const char* adReportSignature(AdReport report);

/// One row of the table.
struct AdNetwork {
    int type;                 ///< AD_TYPE value, or kNoAdType
    const char* javaClass;    ///< "module/SuperSonicAd"
    const char* settingsKey;  ///< "Ad_SuperSonic"
    const char* xmlTag;       ///< "SuperSonic"
    const char* videoName;    ///< g_video_type value, or nullptr
    unsigned offers;          ///< AdOffer bits
    const char* startMethod;  ///< "(Ljava/lang/String;)V" method taking the id
    bool* offerWallReady;     ///< readiness flag, or nullptr
    bool* videoReady;         ///< readiness flag, or nullptr

    /// Whether every bit of `offer` is offered.
    bool has(unsigned offer) const { return (offers & offer) == offer; }
};

/// One native of a network's Java class.
struct AdCallback {
    const AdNetwork* network;
    const char* name;  ///< "JNISuperSonicOnOfferwallInitSuccess"
    AdReport report;
};

/// How many rows the table has.
constexpr std::size_t kAdNetworkCount = 0
#define AD_NETWORK(...) +1
#define AD_CALLBACK(...)
#include "bridge/AdNetworks.def"
#undef AD_NETWORK
#undef AD_CALLBACK
    ;

/// The rows, in the order the intro starts the networks.
struct AdNetworkList {
    const AdNetwork* begin() const;
    const AdNetwork* end() const;
    std::size_t size() const;
};
AdNetworkList adNetworks();

/// Every network's natives, grouped by network in the table's order.
struct AdCallbackList {
    const AdCallback* begin() const;
    const AdCallback* end() const;
    std::size_t size() const;
};
AdCallbackList adCallbacks();

/// The row of `type`, or null (values outside the table included).
const AdNetwork* findAdNetwork(int type);
/// The row whose g_video_type value is `videoName` exactly, or null.
const AdNetwork* findAdNetworkByVideoName(std::string_view videoName);
/// The native named `name` (in any class), or null.
const AdCallback* findAdCallback(std::string_view name);

/// Starts a network: its start method with `id`, passed unchanged.
void startAdNetwork(const AdNetwork& network, const std::string& id);

/// Delivers a report as its native received it: `amount` is the int (the
/// credits for OfferWallCreditInTens), `flag` the boolean; what a kind does
/// not take is ignored. Writes the native's name to the engine log first.
void deliverAdReport(const AdCallback& callback, int amount, bool flag);
