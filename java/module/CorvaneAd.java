package module;

/** Corvane on the desktop: a demo network that is only started; it reports nothing. */
public final class CorvaneAd {
    private static final DemoNetwork NETWORK = new DemoNetwork("Corvane");

    private CorvaneAd() {}

    public static void init(String id) {
        NETWORK.start(id, null);
    }
}
