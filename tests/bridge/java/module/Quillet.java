package module;

/** Test double of module.Quillet: records every call (see Recorder). */
public final class Quillet {
    private Quillet() {}

    public static void init(String id) {
        Recorder.record(id);
    }

    public static void showAwardedVideo() {
        Recorder.record();
    }

    static native void JNIQuilletOnVideoAvailabilityChanged(boolean available);
    static native void JNIQuilletOnRewardedVideoAdRewarded();
}
