package module;

/** Quillet on the desktop: a demo network with a rewarded video. Engine thread only. */
public final class Quillet {
    private static final String NAME = "Quillet";

    private static boolean started;
    private static boolean videoReady;

    private Quillet() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            videoReady = true;
            JNIQuilletOnVideoAvailabilityChanged(true);
        });
    }

    public static void showAwardedVideo() {
        if (!videoReady) return;
        videoReady = false;
        DemoNetwork.log(NAME, "rewarded video shown");
        DemoNetwork.later(0, () -> JNIQuilletOnVideoAvailabilityChanged(false));
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> {
            JNIQuilletOnRewardedVideoAdRewarded();
            DemoNetwork.later(DemoNetwork.READY_MS, () -> {
                videoReady = true;
                JNIQuilletOnVideoAvailabilityChanged(true);
            });
        });
    }

    static native void JNIQuilletOnVideoAvailabilityChanged(boolean available);
    static native void JNIQuilletOnRewardedVideoAdRewarded();
}
