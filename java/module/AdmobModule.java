package module;

/** Admob on the desktop: a demo network of one banner and interstitials, which it only logs. */
public final class AdmobModule {
    private static final String NAME = "Admob";
    private static boolean started;
    private static boolean bannerVisible;

    private AdmobModule() {}

    public static void initBanner(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "banner cached with id " + id);
    }

    public static void setBannerVisible(boolean visible) {
        if (!started || bannerVisible == visible) return;
        bannerVisible = visible;
        DemoNetwork.log(NAME, visible ? "banner shown" : "banner hidden");
    }

    public static void showInterstitial() {
        if (started) DemoNetwork.log(NAME, "interstitial shown");
    }
}
