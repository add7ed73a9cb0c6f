package module;

/** Test double of module.WhiteComAd: records every call (see Recorder). */
public final class WhiteComAd {
    private WhiteComAd() {}

    public static void init(String id) {
        Recorder.record(id);
    }

    public static void showOfferWall() {
        Recorder.record();
    }

    static native void JNIWhiteComOnOfferwallInitSuccess();
    static native void JNIWhiteComOnOfferwallAdCredited(int amount);
}
