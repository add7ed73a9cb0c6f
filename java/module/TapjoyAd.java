package module;

/**
 * Tapjoy on the desktop: a demo network with an offer wall; its videos credit
 * through the same callback as the wall. Engine thread only.
 */
public final class TapjoyAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("Tapjoy");
    private static final int OFFER_WALL_COINS = 20;
    private static final int VIDEO_COINS = 100;

    private TapjoyAd() {}

    public static void init(String id) {
        NETWORK.start(id, new Runnable() {
            @Override
            public void run() {
                JNITapjoyOnOfferwallInitSuccess();
            }
        });
    }

    public static void showOfferWall() {
        NETWORK.showThenReward("offer wall", new Runnable() {
            @Override
            public void run() {
                JNITapjoyAdCredited(OFFER_WALL_COINS);
            }
        });
    }

    public static void showAwardedVideo() {
        NETWORK.showThenReward("rewarded video", new Runnable() {
            @Override
            public void run() {
                JNITapjoyAdCredited(VIDEO_COINS);
            }
        });
    }

    public static void showInterstitial() {
        if (NETWORK.isReady()) NETWORK.log("interstitial shown");
    }

    static native void JNITapjoyOnOfferwallInitSuccess();
    static native void JNITapjoyAdCredited(int amount);
}
