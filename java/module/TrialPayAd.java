package module;

/** TrialPay on the desktop: a demo network with an offer wall. Engine thread only. */
public final class TrialPayAd {
    private static final String NAME = "TrialPay";
    private static final int OFFER_WALL_COINS = 30;

    private static boolean started;
    private static boolean ready;

    private TrialPayAd() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            ready = true;
            JNITrialPayOnOfferwallInitSuccess();
        });
    }

    public static void showOfferWall() {
        if (!ready) return;
        DemoNetwork.log(NAME, "offer wall shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> JNITrialPayOnOfferwallAdCredited(OFFER_WALL_COINS));
    }

    static native void JNITrialPayOnOfferwallInitSuccess();
    static native void JNITrialPayOnOfferwallAdCredited(int amount);
}
