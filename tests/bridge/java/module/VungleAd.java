package module;

/** Test double of module.VungleAd: records every call (see Recorder). */
public final class VungleAd {
    private VungleAd() {}

    public static void init(String id) {
        Recorder.record(id);
    }

    public static void showAwardedVideo() {
        Recorder.record();
    }

    static native void JNIVungleOnVideoAvailabilityChanged(boolean available);
    static native void JNIVungleOnRewardedVideoAdRewarded();
}
