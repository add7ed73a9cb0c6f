package module;

/** Test double of module.Module: records every call (see Recorder). */
public final class Module {
    private Module() {}

    public static boolean isInternetAvailable() {
        return Recorder.answer();
    }

    public static void shareFacebook_Link(String title, String text, String link) {
        Recorder.record(title, text, link);
    }

    static native void postToEngineThread(Runnable task);
    static native void openInBrowser(String url);
}
