// Requests from the scenes to the advertising networks, sharing and links.
// Each request becomes the one Java call the named network's row of the
// network table offers (AdNetworks.def); requests a network cannot serve,
// and values outside the table, are ignored. Engine thread only.
#pragma once

#include <string>

#include "base/AdTypes.h"

/// Network serving the common rewarded video, by the table's video name
/// ("supersonic", "nativex", "quillet", "vungle"), matched exactly;
/// anything else (empty at start) means none.
/// Set by the remote ad configuration; SuperSonic started without an id
/// (its demo, which has a video) makes an empty one "supersonic".
extern std::string g_video_type;

/// Starts a network with its id (passed unchanged, empty included).
/// Admob is started by caching its banner under the id.
void perform_Generate_Ad(AD_TYPE type, const std::string& id);
void perform_Show_OfferWall(AD_TYPE type);
void perform_Show_AwardedVideo(AD_TYPE type);
/// Shows the rewarded video of the network named by g_video_type, if any.
void perform_Show_AwardedVideo_Common();
/// Only networks that load their interstitials (SuperSonic); others nothing.
void perform_Load_Interstitial(AD_TYPE type);
void perform_Show_Interstitial(AD_TYPE type);
/// Only networks that load their interstitials answer; every other value is
/// false without asking Java.
bool perform_Is_Interstitial_Available(AD_TYPE type);
/// A banner placed by position (Appodeal): top or bottom, other positions
/// nothing; a banner the Java part places (Admob): made visible whatever
/// the position; networks without a banner nothing.
void perform_Show_Banner(AD_TYPE type, BANNER_POSITION position);

/// Shares a link after the network check; an empty title becomes
/// "Tarvo Leap" and an empty link the app's store page.
void perform_ShareFB(const std::string& title, const std::string& text, const std::string& link);
/// Tells the running layer that a share was sent (its update_FB hook).
void purchase_FB();
/// True when the network is up; otherwise shows the "Error" message box
/// and returns false.
bool check_Internet_Access();
/// The Java part's answer; false without a JVM.
bool isInternetAvailable();
/// Opens `url` in the browser after the network check.
void perform_Open_URL(const std::string& url);

/// The default share link: the store's app-details page of this app, on
/// the store host the build names.
std::string default_Share_Link();
