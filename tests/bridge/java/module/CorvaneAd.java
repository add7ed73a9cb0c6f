package module;

/** Test double of module.CorvaneAd: records every call (see Recorder). */
public final class CorvaneAd {
    private CorvaneAd() {}

    public static void init(String id) {
        Recorder.record(id);
    }
}
