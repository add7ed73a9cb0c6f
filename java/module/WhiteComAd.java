package module;

/** WhiteCom on the desktop: a demo network with an offer wall. Engine thread only. */
public final class WhiteComAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("WhiteCom");
    private static final int OFFER_WALL_COINS = 15;

    private WhiteComAd() {}

    public static void init(String id) {
        NETWORK.start(id, new Runnable() {
            @Override
            public void run() {
                JNIWhiteComOnOfferwallInitSuccess();
            }
        });
    }

    public static void showOfferWall() {
        NETWORK.showThenReward("offer wall", new Runnable() {
            @Override
            public void run() {
                JNIWhiteComOnOfferwallAdCredited(OFFER_WALL_COINS);
            }
        });
    }

    static native void JNIWhiteComOnOfferwallInitSuccess();
    static native void JNIWhiteComOnOfferwallAdCredited(int amount);
}
