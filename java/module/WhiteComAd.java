package module;

/** WhiteCom on the desktop: a demo network with an offer wall. Engine thread only. */
public final class WhiteComAd {
    private static final String NAME = "WhiteCom";
    private static final int OFFER_WALL_COINS = 15;

    private static boolean started;
    private static boolean ready;

    private WhiteComAd() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            ready = true;
            JNIWhiteComOnOfferwallInitSuccess();
        });
    }

    public static void showOfferWall() {
        if (!ready) return;
        DemoNetwork.log(NAME, "offer wall shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> JNIWhiteComOnOfferwallAdCredited(OFFER_WALL_COINS));
    }

    static native void JNIWhiteComOnOfferwallInitSuccess();
    static native void JNIWhiteComOnOfferwallAdCredited(int amount);
}
