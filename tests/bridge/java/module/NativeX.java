package module;

/** Test double of module.NativeX: records every call (see Recorder). */
public final class NativeX {
    private NativeX() {}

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

    static native void JNINativeXOnOfferwallInitSuccess();
    static native void JNINativeXAdCredited(int amount);
    static native void JNINativeXOnVideoAvailabilityChanged(boolean available);
}
