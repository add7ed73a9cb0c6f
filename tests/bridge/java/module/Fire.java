package module;

/** Test-only: calls the native callbacks from Java, by name. Engine thread. */
public final class Fire {
    private Fire() {}

    public static void fire(String name, int a, int b, boolean flag) {
        switch (name) {
            case "JNISuperSonicOnOfferwallInitSuccess": SuperSonicAd.JNISuperSonicOnOfferwallInitSuccess(); break;
            case "JNISuperSonicOnOfferwallAdCredited": SuperSonicAd.JNISuperSonicOnOfferwallAdCredited(a, b, flag); break;
            case "JNISuperSonicOnVideoAvailabilityChanged": SuperSonicAd.JNISuperSonicOnVideoAvailabilityChanged(flag); break;
            case "JNISuperSonicOnRewardedVideoAdRewarded": SuperSonicAd.JNISuperSonicOnRewardedVideoAdRewarded(); break;
            case "JNISuperSonicOnInterstitialAvailability": SuperSonicAd.JNISuperSonicOnInterstitialAvailability(flag); break;
            case "JNISuperSonicOnInterstitialAdClicked": SuperSonicAd.JNISuperSonicOnInterstitialAdClicked(); break;
            case "JNINativeXOnOfferwallInitSuccess": NativeX.JNINativeXOnOfferwallInitSuccess(); break;
            case "JNINativeXAdCredited": NativeX.JNINativeXAdCredited(a); break;
            case "JNINativeXOnVideoAvailabilityChanged": NativeX.JNINativeXOnVideoAvailabilityChanged(flag); break;
            case "JNITapjoyOnOfferwallInitSuccess": TapjoyAd.JNITapjoyOnOfferwallInitSuccess(); break;
            case "JNITapjoyAdCredited": TapjoyAd.JNITapjoyAdCredited(a); break;
            case "JNIQuilletOnVideoAvailabilityChanged": Quillet.JNIQuilletOnVideoAvailabilityChanged(flag); break;
            case "JNIQuilletOnRewardedVideoAdRewarded": Quillet.JNIQuilletOnRewardedVideoAdRewarded(); break;
            case "JNIVungleOnVideoAvailabilityChanged": VungleAd.JNIVungleOnVideoAvailabilityChanged(flag); break;
            case "JNIVungleOnRewardedVideoAdRewarded": VungleAd.JNIVungleOnRewardedVideoAdRewarded(); break;
            case "JNIWhiteComOnOfferwallInitSuccess": WhiteComAd.JNIWhiteComOnOfferwallInitSuccess(); break;
            case "JNIWhiteComOnOfferwallAdCredited": WhiteComAd.JNIWhiteComOnOfferwallAdCredited(a); break;
            case "JNITrialPayOnOfferwallInitSuccess": TrialPayAd.JNITrialPayOnOfferwallInitSuccess(); break;
            case "JNITrialPayOnOfferwallAdCredited": TrialPayAd.JNITrialPayOnOfferwallAdCredited(a); break;
            default: throw new IllegalArgumentException("no callback " + name);
        }
    }
}
