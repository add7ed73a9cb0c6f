package module;

/**
 * SuperSonic on the desktop: a demo network with an offer wall, a rewarded
 * video and interstitials. State is touched on the engine thread only.
 */
public final class SuperSonicAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("SuperSonic");
    private static final DemoVideo VIDEO = new DemoVideo(NETWORK, new DemoVideo.Reports() {
        @Override
        public void availabilityChanged(boolean available) {
            JNISuperSonicOnVideoAvailabilityChanged(available);
        }

        @Override
        public void rewarded() {
            JNISuperSonicOnRewardedVideoAdRewarded();
        }
    });
    private static final int OFFER_WALL_CREDITS = 3;

    private static boolean interstitialLoading;
    private static boolean interstitialReady;
    private static int totalCredits;

    private SuperSonicAd() {}

    public static void init(String id) {
        NETWORK.start(id, new Runnable() {
            @Override
            public void run() {
                JNISuperSonicOnOfferwallInitSuccess();
                VIDEO.becomeAvailable();
            }
        });
    }

    public static void showOfferWall() {
        NETWORK.showThenReward("offer wall", new Runnable() {
            @Override
            public void run() {
                totalCredits += OFFER_WALL_CREDITS;
                JNISuperSonicOnOfferwallAdCredited(OFFER_WALL_CREDITS, totalCredits, true);
            }
        });
    }

    public static void showAwardedVideo() {
        VIDEO.show();
    }

    public static void loadInterstitial() {
        if (!NETWORK.isStarted() || interstitialLoading || interstitialReady) return;
        interstitialLoading = true;
        DemoNetwork.later(DemoNetwork.SHOW_FRAMES, new Runnable() {
            @Override
            public void run() {
                interstitialLoading = false;
                interstitialReady = true;
                JNISuperSonicOnInterstitialAvailability(true);
            }
        });
    }

    public static boolean isInterstitialAvailable() {
        return interstitialReady;
    }

    public static void showInterstitial() {
        if (!interstitialReady) return;
        interstitialReady = false;
        NETWORK.log("interstitial shown");
        DemoNetwork.later(1, new Runnable() {
            @Override
            public void run() {
                JNISuperSonicOnInterstitialAvailability(false);
            }
        });
    }

    static native void JNISuperSonicOnOfferwallInitSuccess();
    static native void JNISuperSonicOnOfferwallAdCredited(int credits, int total, boolean flag);
    static native void JNISuperSonicOnVideoAvailabilityChanged(boolean available);
    static native void JNISuperSonicOnRewardedVideoAdRewarded();
    static native void JNISuperSonicOnInterstitialAvailability(boolean available);
    static native void JNISuperSonicOnInterstitialAdClicked();
}
