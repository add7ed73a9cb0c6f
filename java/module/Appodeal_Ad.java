package module;

/** Appodeal on the desktop: a demo network of banners, which it only logs. */
public final class Appodeal_Ad {
    private static final String NAME = "Appodeal";
    private static boolean started;

    private Appodeal_Ad() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
    }

    public static void showBanner_Top() {
        if (started) DemoNetwork.log(NAME, "banner at the top");
    }

    public static void showBanner_Bottom() {
        if (started) DemoNetwork.log(NAME, "banner at the bottom");
    }
}
