package module;

/** Quillet on the desktop: a demo network with a rewarded video. Engine thread only. */
public final class Quillet {
    private static final DemoNetwork NETWORK = new DemoNetwork("Quillet");
    private static final DemoVideo VIDEO = new DemoVideo(NETWORK, new DemoVideo.Reports() {
        @Override
        public void availabilityChanged(boolean available) {
            JNIQuilletOnVideoAvailabilityChanged(available);
        }

        @Override
        public void rewarded() {
            JNIQuilletOnRewardedVideoAdRewarded();
        }
    });

    private Quillet() {}

    public static void init(String id) {
        NETWORK.start(id, VIDEO.becomesAvailable());
    }

    public static void showAwardedVideo() {
        VIDEO.show();
    }

    static native void JNIQuilletOnVideoAvailabilityChanged(boolean available);
    static native void JNIQuilletOnRewardedVideoAdRewarded();
}
