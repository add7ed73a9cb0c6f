// The call table of the Java part: each function calls one static method
// through the back end this build was made with (JNI or JavaScript).
#include "bridge/Module.h"

// --- the call table ------------------------------------------------------------

bool Module::isInternetAvailable() {
    return common_bool_call("module/Module", "isInternetAvailable");
}
void Module::FB_Share(const std::string& title, const std::string& text, const std::string& link) {
    common_void_3_string_call("module/Module", "shareFacebook_Link", title.c_str(), text.c_str(), link.c_str());
}

void Module::admob_Cache_Ad_Banner(const std::string& id) {
    common_void_1_string_call("module/AdmobModule", "initBanner", id.c_str());
}
void Module::admob_Show_Ad_Banner(bool visible) {
    common_void_1_bool_call("module/AdmobModule", "setBannerVisible", visible);
}
void Module::admob_Show_Ad_Interstitial() {
    common_void_call("module/AdmobModule", "showInterstitial");
}

void Module::supersonic_Init(const std::string& id) {
    common_void_1_string_call("module/SuperSonicAd", "init", id.c_str());
}
void Module::supersonic_Show_OfferWall() {
    common_void_call("module/SuperSonicAd", "showOfferWall");
}
void Module::supersonic_Show_AwardedVideo() {
    common_void_call("module/SuperSonicAd", "showAwardedVideo");
}
void Module::supersonic_Show_Interstitial() {
    common_void_call("module/SuperSonicAd", "showInterstitial");
}
bool Module::supersonic_Is_Interstitial_Available() {
    return common_bool_call("module/SuperSonicAd", "isInterstitialAvailable");
}
void Module::supersonic_Load_Interstitial() {
    common_void_call("module/SuperSonicAd", "loadInterstitial");
}

void Module::nativeX_Init(const std::string& id) {
    common_void_1_string_call("module/NativeX", "init", id.c_str());
}
void Module::nativeX_Show_OfferWall() {
    common_void_call("module/NativeX", "showOfferWall");
}
void Module::nativeX_Show_AwardedVideo() {
    common_void_call("module/NativeX", "showAwardedVideo");
}
void Module::nativeX_Show_Interstitial() {
    common_void_call("module/NativeX", "showInterstitial");
}

void Module::Appodeal_Init(const std::string& id) {
    common_void_1_string_call("module/Appodeal_Ad", "init", id.c_str());
}
void Module::Appodeal_Show_Banner_Top() {
    common_void_call("module/Appodeal_Ad", "showBanner_Top");
}
void Module::Appodeal_Show_Banner_Bottom() {
    common_void_call("module/Appodeal_Ad", "showBanner_Bottom");
}

void Module::tapjoy_Init(const std::string& id) {
    common_void_1_string_call("module/TapjoyAd", "init", id.c_str());
}
void Module::tapjoy_Show_OfferWall() {
    common_void_call("module/TapjoyAd", "showOfferWall");
}
void Module::tapjoy_Show_AwardedVideo() {
    common_void_call("module/TapjoyAd", "showAwardedVideo");
}
void Module::tapjoy_Show_Interstitial() {
    common_void_call("module/TapjoyAd", "showInterstitial");
}

void Module::adcorvane_Init(const std::string& id) {
    common_void_1_string_call("module/CorvaneAd", "init", id.c_str());
}

void Module::quillet_Init(const std::string& id) {
    common_void_1_string_call("module/Quillet", "init", id.c_str());
}
void Module::quillet_Show_AwardedVideo() {
    common_void_call("module/Quillet", "showAwardedVideo");
}

void Module::vungle_Init(const std::string& id) {
    common_void_1_string_call("module/VungleAd", "init", id.c_str());
}
void Module::vungle_Show_AwardedVideo() {
    common_void_call("module/VungleAd", "showAwardedVideo");
}

void Module::whitecom_Init(const std::string& id) {
    common_void_1_string_call("module/WhiteComAd", "init", id.c_str());
}
void Module::whitecom_Show_OfferWall() {
    common_void_call("module/WhiteComAd", "showOfferWall");
}

void Module::trialpay_Init(const std::string& id) {
    common_void_1_string_call("module/TrialPayAd", "init", id.c_str());
}
void Module::trialpay_Show_OfferWall() {
    common_void_call("module/TrialPayAd", "showOfferWall");
}
