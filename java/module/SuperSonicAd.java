package module;

/**
 * SuperSonic on the desktop: a demo network with an offer wall, a rewarded
 * video and interstitials. State is touched on the engine thread only.
 */
public final class SuperSonicAd {
    private static final String NAME = "SuperSonic";
    private static final int OFFER_WALL_CREDITS = 3;

    private static boolean started;
    private static boolean offerWallReady;
    private static boolean videoReady;
    private static boolean interstitialLoading;
    private static boolean interstitialReady;
    private static int totalCredits;

    private SuperSonicAd() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
        DemoNetwork.later(DemoNetwork.READY_MS, () -> {
            offerWallReady = true;
            JNISuperSonicOnOfferwallInitSuccess();
            videoReady = true;
            JNISuperSonicOnVideoAvailabilityChanged(true);
        });
    }

    public static void showOfferWall() {
        if (!offerWallReady) return;
        DemoNetwork.log(NAME, "offer wall shown");
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> {
            totalCredits += OFFER_WALL_CREDITS;
            JNISuperSonicOnOfferwallAdCredited(OFFER_WALL_CREDITS, totalCredits, true);
        });
    }

    public static void showAwardedVideo() {
        if (!videoReady) return;
        videoReady = false;
        DemoNetwork.log(NAME, "rewarded video shown");
        DemoNetwork.later(0, () -> JNISuperSonicOnVideoAvailabilityChanged(false));
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> {
            JNISuperSonicOnRewardedVideoAdRewarded();
            DemoNetwork.later(DemoNetwork.READY_MS, () -> {
                videoReady = true;
                JNISuperSonicOnVideoAvailabilityChanged(true);
            });
        });
    }

    public static void loadInterstitial() {
        if (!started || interstitialLoading || interstitialReady) return;
        interstitialLoading = true;
        DemoNetwork.later(DemoNetwork.SHOW_MS, () -> {
            interstitialLoading = false;
            interstitialReady = true;
            JNISuperSonicOnInterstitialAvailability(true);
        });
    }

    public static boolean isInterstitialAvailable() {
        return interstitialReady;
    }

    public static void showInterstitial() {
        if (!interstitialReady) return;
        interstitialReady = false;
        DemoNetwork.log(NAME, "interstitial shown");
        DemoNetwork.later(0, () -> JNISuperSonicOnInterstitialAvailability(false));
    }

    static native void JNISuperSonicOnOfferwallInitSuccess();
    static native void JNISuperSonicOnOfferwallAdCredited(int credits, int total, boolean flag);
    static native void JNISuperSonicOnVideoAvailabilityChanged(boolean available);
    static native void JNISuperSonicOnRewardedVideoAdRewarded();
    static native void JNISuperSonicOnInterstitialAvailability(boolean available);
    static native void JNISuperSonicOnInterstitialAdClicked();
}
