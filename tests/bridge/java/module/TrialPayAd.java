package module;

/** Test double of module.TrialPayAd: records every call (see Recorder). */
public final class TrialPayAd {
    private TrialPayAd() {}

    public static void init(String id) {
        Recorder.record(id);
    }

    public static void showOfferWall() {
        Recorder.record();
    }

    static native void JNITrialPayOnOfferwallInitSuccess();
    static native void JNITrialPayOnOfferwallAdCredited(int amount);
}
