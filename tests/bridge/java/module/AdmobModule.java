package module;

/** Test double of module.AdmobModule: records every call (see Recorder). */
public final class AdmobModule {
    private AdmobModule() {}

    public static void initBanner(String id) {
        Recorder.record(id);
    }

    public static void setBannerVisible(boolean visible) {
        Recorder.record(visible);
    }

    public static void showInterstitial() {
        Recorder.record();
    }
}
