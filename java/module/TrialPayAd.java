package module;

/** TrialPay on the desktop: a demo network with an offer wall. Engine thread only. */
public final class TrialPayAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("TrialPay");
    private static final int OFFER_WALL_COINS = 30;

    private TrialPayAd() {}

    public static void init(String id) {
        NETWORK.start(id, TrialPayAd::JNITrialPayOnOfferwallInitSuccess);
    }

    public static void showOfferWall() {
        NETWORK.showThenReward("offer wall", () -> JNITrialPayOnOfferwallAdCredited(OFFER_WALL_COINS));
    }

    static native void JNITrialPayOnOfferwallInitSuccess();
    static native void JNITrialPayOnOfferwallAdCredited(int amount);
}
