package module;

/** Test double of module.TapjoyAd: records every call (see Recorder). */
public final class TapjoyAd {
    private TapjoyAd() {}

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

    static native void JNITapjoyOnOfferwallInitSuccess();
    static native void JNITapjoyAdCredited(int amount);
}
