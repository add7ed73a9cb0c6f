// What the advertising networks report back: readiness flags, coin credits
// and the hooks of the layer on screen. The platform part's back end calls
// them on the engine thread only (the Java part through the exported
// Java_module_... natives made from the network table, AdCallbacksJni.cpp;
// the browser's through ModuleWeb.cpp); everything here runs there, without
// locks. Which flag belongs to which network is the table's (AdNetworks.def).
#pragma once

#include "bridge/AdRequests.h"

// Offer walls that reported a successful start; once true, true for the run.
extern bool g_is_offer_wall_SuperSonic_init_success;
extern bool g_is_offer_wall_NativeX_init_success;
extern bool g_is_offer_wall_Tapjoy_init_success;
extern bool g_is_offer_wall_WhiteCom_init_success;
extern bool g_is_offer_wall_TrialPay_init_success;
// Rewarded videos as last reported available or not.
extern bool g_is_awarded_video_SuperSonic_init_success;
extern bool g_is_awarded_video_NativeX_init_success;
extern bool g_is_awarded_video_Quillet_init_success;
extern bool g_is_awarded_video_Vungle_init_success;

/// Whether the network named by g_video_type last reported its rewarded
/// video available; false when it names none.
bool is_AwardedVideo_Common_Ready();

/// Sets the network's offer-wall flag, if it has one, then the layer hook.
void update_OfferWall_Init_Success(AD_TYPE type);
/// Adds `amount` (zero and negative too) to "Gun", then the layer hook.
void update_OfferWall_Reward(AD_TYPE type, int amount);
/// Sets the network's video flag, if it has one, to `available`, then the hook.
void update_AwardedVideo_Init_Status(AD_TYPE type, bool available);
/// Adds the 100 coins of a rewarded video to "Gun", then the hook with 100.
void update_AwardedVideo_Reward(AD_TYPE type);
void update_Interstitial_Init_Status(AD_TYPE type, bool available);
void update_Interstitial_Reward(AD_TYPE type);

/// Binds the table's natives to their classes in the running VM
/// (HotSpot does not look for natives in an executable, so the desktop binds
/// them). Returns false if any class lacks its natives; the others are bound.
bool registerJavaCallbacks();
