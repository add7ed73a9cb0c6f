// The advertising networks and banner places, as the Java bridge's requests
// and callbacks and the scene layers' hooks name them.
#pragma once

/// Advertising network; the same values name the network in the callbacks
/// and in the scene hooks. The fixed underlying type makes any int a valid
/// value, so a value outside 0 to 8 can be passed and is simply ignored.
enum AD_TYPE : int {
    AD_SUPERSONIC = 0,
    AD_NATIVEX = 1,
    AD_APPODEAL = 2,
    AD_TAPJOY = 3,
    AD_ADMOB = 4,
    AD_QUILLET = 5,
    AD_VUNGLE = 6,
    AD_WHITECOM = 7,
    AD_TRIALPAY = 8
};

/// Where a banner goes; only the Appodeal banner uses it.
enum BANNER_POSITION : int { BANNER_TOP = 0, BANNER_BOTTOM = 1 };
