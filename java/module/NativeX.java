package module;

/**
 * NativeX on the desktop: a demo network with an offer wall and a rewarded
 * video. NativeX reports every reward through its one credit callback, the
 * video's 100 coins included. Engine thread only.
 */
public final class NativeX {
    private static final DemoNetwork NETWORK = new DemoNetwork("NativeX");
    private static final int OFFER_WALL_COINS = 25;
    private static final int VIDEO_COINS = 100;

    private NativeX() {}

    public static void init(String id) {
        NETWORK.start(id, new Runnable() {
            @Override
            public void run() {
                JNINativeXOnOfferwallInitSuccess();
                JNINativeXOnVideoAvailabilityChanged(true);
            }
        });
    }

    public static void showOfferWall() {
        NETWORK.showThenReward("offer wall", new Runnable() {
            @Override
            public void run() {
                JNINativeXAdCredited(OFFER_WALL_COINS);
            }
        });
    }

    public static void showAwardedVideo() {
        NETWORK.showThenReward("rewarded video", new Runnable() {
            @Override
            public void run() {
                JNINativeXAdCredited(VIDEO_COINS);
            }
        });
    }

    public static void showInterstitial() {
        if (NETWORK.isReady()) NETWORK.log("interstitial shown");
    }

    static native void JNINativeXOnOfferwallInitSuccess();
    static native void JNINativeXAdCredited(int amount);
    static native void JNINativeXOnVideoAvailabilityChanged(boolean available);
}
