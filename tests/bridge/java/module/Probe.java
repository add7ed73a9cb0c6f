package module;

/** Test-only methods that throw, to show a throwing Java method is a silent no-op. */
public final class Probe {
    private static int reached;

    private Probe() {}

    public static void fail() {
        ++reached;
        throw new IllegalStateException("fail");
    }

    public static boolean failBool() {
        ++reached;
        throw new IllegalStateException("failBool");
    }

    public static void failString(String text) {
        ++reached;
        throw new IllegalArgumentException(text);
    }

    public static void failThree(String a, String b, String c) {
        ++reached;
        throw new IllegalArgumentException(a + b + c);
    }

    public static void failFlag(boolean flag) {
        ++reached;
        throw new IllegalArgumentException(String.valueOf(flag));
    }

    /** An instance method: not reachable as a static one. */
    public boolean instanceYes() {
        return true;
    }

    /** How many of the throwing methods ran. */
    public static int reached() {
        return reached;
    }
}
