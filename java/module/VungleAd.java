package module;

/** Vungle on the desktop: a demo network with a rewarded video. Engine thread only. */
public final class VungleAd {
    private static final String NAME = "Vungle";

    private static boolean started;
    private static boolean videoReady;

    private VungleAd() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            videoReady = true;
            JNIVungleOnVideoAvailabilityChanged(true);
        });
    }

    public static void showAwardedVideo() {
        if (!videoReady) return;
        videoReady = false;
        DemoNetwork.log(NAME, "rewarded video shown");
        DemoNetwork.later(0, () -> JNIVungleOnVideoAvailabilityChanged(false));
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> {
            JNIVungleOnRewardedVideoAdRewarded();
            DemoNetwork.later(DemoNetwork.READY_MS, () -> {
                videoReady = true;
                JNIVungleOnVideoAvailabilityChanged(true);
            });
        });
    }

    static native void JNIVungleOnVideoAvailabilityChanged(boolean available);
    static native void JNIVungleOnRewardedVideoAdRewarded();
}
