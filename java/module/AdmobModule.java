package module;

/** Admob on the desktop: a demo network of one banner and interstitials, which it only logs. */
public final class AdmobModule {
    private static final DemoNetwork NETWORK = new DemoNetwork("Admob", "banner cached with id ");
    private static boolean bannerVisible;

    private AdmobModule() {}

    public static void initBanner(String id) {
        NETWORK.start(id, null);
    }

    public static void setBannerVisible(boolean visible) {
        if (!NETWORK.isStarted() || bannerVisible == visible) return;
        bannerVisible = visible;
        NETWORK.log(visible ? "banner shown" : "banner hidden");
    }

    public static void showInterstitial() {
        if (NETWORK.isStarted()) NETWORK.log("interstitial shown");
    }
}
