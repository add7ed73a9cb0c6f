package module;

/** TrialPay on the desktop: a demo network with an offer wall. Engine thread only. */
public final class TrialPayAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("TrialPay");
    private static final int OFFER_WALL_COINS = 30;

    private TrialPayAd() {}

    public static void init(String id) {
        NETWORK.start(id, new Runnable() {
            @Override
            public void run() {
                JNITrialPayOnOfferwallInitSuccess();
            }
        });
    }

    public static void showOfferWall() {
        NETWORK.showThenReward("offer wall", new Runnable() {
            @Override
            public void run() {
                JNITrialPayOnOfferwallAdCredited(OFFER_WALL_COINS);
            }
        });
    }

    static native void JNITrialPayOnOfferwallInitSuccess();
    static native void JNITrialPayOnOfferwallAdCredited(int amount);
}
