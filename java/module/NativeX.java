package module;

/**
 * NativeX on the desktop: a demo network with an offer wall and a rewarded
 * video. NativeX reports every reward through its one credit callback, the
 * video's 100 coins included. Engine thread only.
 */
public final class NativeX {
    private static final String NAME = "NativeX";
    private static final int OFFER_WALL_COINS = 25;
    private static final int VIDEO_COINS = 100;

    private static boolean started;
    private static boolean ready;

    private NativeX() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            ready = true;
            JNINativeXOnOfferwallInitSuccess();
            JNINativeXOnVideoAvailabilityChanged(true);
        });
    }

    public static void showOfferWall() {
        if (!ready) return;
        DemoNetwork.log(NAME, "offer wall shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> JNINativeXAdCredited(OFFER_WALL_COINS));
    }

    public static void showAwardedVideo() {
        if (!ready) return;
        DemoNetwork.log(NAME, "rewarded video shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> JNINativeXAdCredited(VIDEO_COINS));
    }

    public static void showInterstitial() {
        if (ready) DemoNetwork.log(NAME, "interstitial shown");
    }

    static native void JNINativeXOnOfferwallInitSuccess();
    static native void JNINativeXAdCredited(int amount);
    static native void JNINativeXOnVideoAvailabilityChanged(boolean available);
}
