package module;

/** Test double of module.Appodeal_Ad: records every call (see Recorder). */
public final class Appodeal_Ad {
    private Appodeal_Ad() {}

    public static void init(String id) {
        Recorder.record(id);
    }

    public static void showBanner_Top() {
        Recorder.record();
    }

    public static void showBanner_Bottom() {
        Recorder.record();
    }
}
