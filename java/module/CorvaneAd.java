package module;

/** Corvane on the desktop: a demo network that is only started; it reports nothing. */
public final class CorvaneAd {
    private static final String NAME = "Corvane";
    private static boolean started;

    private CorvaneAd() {}

    public static void init(String id) {
        if (!DemoNetwork.hasId(NAME, id) || started) return;
        started = true;
        DemoNetwork.log(NAME, "started with id " + id);
    }
}
