#include "bridge/AdCallbacks.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/LayerAll.h"
#include "base/SettingsKeys.h"
#include "bridge/AdNetworks.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"

// These start false and are written only by the two init functions below. A hook reaches just the
// layer running at the moment of the report, so a layer that comes later has to read the flag to
// learn of it.
bool g_is_offer_wall_SuperSonic_init_success = false;
bool g_is_offer_wall_NativeX_init_success = false;
bool g_is_offer_wall_Tapjoy_init_success = false;
bool g_is_offer_wall_WhiteCom_init_success = false;
bool g_is_offer_wall_TrialPay_init_success = false;
bool g_is_awarded_video_SuperSonic_init_success = false;
bool g_is_awarded_video_NativeX_init_success = false;
bool g_is_awarded_video_Quillet_init_success = false;
bool g_is_awarded_video_Vungle_init_success = false;

namespace {

// Used for the credit and for the amount given to the hook, so the two figures agree.
constexpr int kAwardedVideoCoins = 100;

// Narrows a 64-bit result to the 32-bit range: 3,000,000,000 becomes 2,147,483,647, while values
// already in range pass unchanged. Callers must widen to int64_t before they add or multiply,
// since an overflow in int would happen before this function sees the value.
int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// "Gun" += amount. The balance stops at the int limits instead of wrapping
// round, so a huge credit can never turn it negative.
void creditCoins(int amount) {
    engine::Engine* e = engine::Engine::instance();
    // Without an engine there is no settings store, and the credit is dropped.
    if (e == nullptr) return;
    engine::SettingsStore& settings = e->settings();
    // The sum is formed in 64 bits: a balance of 2,147,483,600 plus 100 is 2,147,483,700 and is
    // stored as 2,147,483,647. A missing key counts as 0, so the first credit of 50 stores 50.
    settings.setInt(SettingsKey::Gun, clampToInt(static_cast<int64_t>(settings.getInt(SettingsKey::Gun, 0)) + amount));
}

}  // namespace

bool is_AwardedVideo_Common_Ready() {
    const AdNetwork* network = findAdNetworkByVideoName(g_video_type);
    return network != nullptr && network->videoReady != nullptr && *network->videoReady;
}

void update_OfferWall_Init_Success(AD_TYPE type) {
    const AdNetwork* network = findAdNetwork(type);
    if (network != nullptr && network->offerWallReady != nullptr) *network->offerWallReady = true;
    if (LayerAll* layer = runningLayerAll()) layer->update_OfferWall_Init_Success(type);
}

void update_OfferWall_Reward(AD_TYPE type, int amount) {
    // The credit comes before the hook, so a layer that reads "Gun" inside the hook sees the new
    // balance. The hook gets the amount asked for, which can be more than what was added when the
    // balance stops at its limit.
    creditCoins(amount);
    if (LayerAll* layer = runningLayerAll()) layer->update_OfferWall_Reward(type, amount);
}

void update_AwardedVideo_Init_Status(AD_TYPE type, bool available) {
    const AdNetwork* network = findAdNetwork(type);
    if (network != nullptr && network->videoReady != nullptr) *network->videoReady = available;
    if (LayerAll* layer = runningLayerAll()) layer->update_AwardedVideo_Init_Status(type, available);
}

void update_AwardedVideo_Reward(AD_TYPE type) {
    creditCoins(kAwardedVideoCoins);
    if (LayerAll* layer = runningLayerAll()) layer->update_AwardedVideo_Reward(type, kAwardedVideoCoins);
}

// No flag is kept for interstitials, so a report that arrives while no layer runs leaves no trace
// in the game's state.
void update_Interstitial_Init_Status(AD_TYPE type, bool available) {
    if (LayerAll* layer = runningLayerAll()) layer->update_Interstitial_Init_Status(type, available);
}

// Credits no coins, in contrast to the other two reward functions; what follows is left to the
// layer's hook.
void update_Interstitial_Reward(AD_TYPE type) {
    if (LayerAll* layer = runningLayerAll()) layer->update_Interstitial_Reward(type);
}
