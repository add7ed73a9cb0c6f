package module;

/**
 * Tapjoy on the desktop: a demo network with an offer wall; its videos credit
 * through the same callback as the wall. Engine thread only.
 */
public final class TapjoyAd {
    private static final String NAME = "Tapjoy";
    private static final int OFFER_WALL_COINS = 20;
    private static final int VIDEO_COINS = 100;

    private static boolean started;
    private static boolean ready;

    private TapjoyAd() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            ready = true;
            JNITapjoyOnOfferwallInitSuccess();
        });
    }

    public static void showOfferWall() {
        if (!ready) return;
        DemoNetwork.log(NAME, "offer wall shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> JNITapjoyAdCredited(OFFER_WALL_COINS));
    }

    public static void showAwardedVideo() {
        if (!ready) return;
        DemoNetwork.log(NAME, "rewarded video shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> JNITapjoyAdCredited(VIDEO_COINS));
    }

    public static void showInterstitial() {
        if (ready) DemoNetwork.log(NAME, "interstitial shown");
    }

    static native void JNITapjoyOnOfferwallInitSuccess();
    static native void JNITapjoyAdCredited(int amount);
}
