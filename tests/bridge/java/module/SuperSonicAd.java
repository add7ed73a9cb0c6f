package module;

/** Test double of module.SuperSonicAd: records every call (see Recorder). */
public final class SuperSonicAd {
    private SuperSonicAd() {}

    public static void init(String id) {
        Recorder.record(id);
    }

    public static void showOfferWall() {
        Recorder.record();
    }

    public static void showAwardedVideo() {
        Recorder.record();
    }

    public static void showInterstitial() {
        Recorder.record();
    }

    public static boolean isInterstitialAvailable() {
        return Recorder.answer();
    }

    public static void loadInterstitial() {
        Recorder.record();
    }

    static native void JNISuperSonicOnOfferwallInitSuccess();
    static native void JNISuperSonicOnOfferwallAdCredited(int credits, int total, boolean flag);
    static native void JNISuperSonicOnVideoAvailabilityChanged(boolean available);
    static native void JNISuperSonicOnRewardedVideoAdRewarded();
    static native void JNISuperSonicOnInterstitialAvailability(boolean available);
    static native void JNISuperSonicOnInterstitialAdClicked();
}
