package module;

/** Appodeal on the desktop: a demo network of banners, which it only logs. */
public final class Appodeal_Ad {
    private static final DemoNetwork NETWORK = new DemoNetwork("Appodeal");

    private Appodeal_Ad() {}

    public static void init(String id) {
        NETWORK.start(id, null);
    }

    public static void showBanner_Top() {
        if (NETWORK.isStarted()) NETWORK.log("banner at the top");
    }

    public static void showBanner_Bottom() {
        if (NETWORK.isStarted()) NETWORK.log("banner at the bottom");
    }
}
