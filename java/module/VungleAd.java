package module;

/** Vungle on the desktop: a demo network with a rewarded video. Engine thread only. */
public final class VungleAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("Vungle");
    private static final DemoVideo VIDEO = new DemoVideo(NETWORK, new DemoVideo.Reports() {
        @Override
        public void availabilityChanged(boolean available) {
            JNIVungleOnVideoAvailabilityChanged(available);
        }

        @Override
        public void rewarded() {
            JNIVungleOnRewardedVideoAdRewarded();
        }
    });

    private VungleAd() {}

    public static void init(String id) {
        NETWORK.start(id, VIDEO.becomesAvailable());
    }

    public static void showAwardedVideo() {
        VIDEO.show();
    }

    static native void JNIVungleOnVideoAvailabilityChanged(boolean available);
    static native void JNIVungleOnRewardedVideoAdRewarded();
}
