package module;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Test double support: every call into a double of the module classes is
 * recorded as "class|method|descriptor|arg|arg..." (the descriptor is the
 * called method's own, read from the stack), and bool methods answer what the
 * test set. Engine thread only.
 */
public final class Recorder {
    private static final StackWalker WALKER = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);
    private static final List<String> CALLS = new ArrayList<>();
    private static final Map<String, Boolean> ANSWERS = new HashMap<>();
    private static boolean countOnly;
    private static long count;

    private Recorder() {}

    /** Records the calling method with its arguments. */
    static void record(Object... args) {
        ++count;
        if (countOnly) return;
        StackWalker.StackFrame caller = WALKER.walk(frames -> frames.skip(1).findFirst()).orElseThrow();
        CALLS.add(line(caller, args));
    }

    /** Records the calling bool method and returns the answer set for it (false by default). */
    static boolean answer() {
        ++count;
        StackWalker.StackFrame caller = WALKER.walk(frames -> frames.skip(1).findFirst()).orElseThrow();
        String key = caller.getClassName().replace('.', '/') + "|" + caller.getMethodName();
        if (!countOnly) CALLS.add(line(caller, new Object[0]));
        return ANSWERS.getOrDefault(key, false);
    }

    private static String line(StackWalker.StackFrame caller, Object[] args) {
        StringBuilder text = new StringBuilder();
        text.append(caller.getClassName().replace('.', '/')).append('|').append(caller.getMethodName()).append('|')
                .append(caller.getDescriptor());
        for (Object arg : args) {
            text.append('|').append(arg == null ? "<null>" : arg.toString().replace("\\", "\\\\").replace("\n", "\\n"));
        }
        return text.toString();
    }

    // --- for the native test code -------------------------------------------------

    /** The recorded calls as UTF-8 lines, oldest first; clears them. */
    public static byte[] take() {
        String joined = String.join("\n", CALLS);
        CALLS.clear();
        return joined.getBytes(StandardCharsets.UTF_8);
    }

    /** What the bool method {@code classAndMethod} ("module/Module|isInternetAvailable") answers. */
    public static void setAnswer(String classAndMethod, boolean value) {
        ANSWERS.put(classAndMethod, value);
    }

    public static void reset() {
        CALLS.clear();
        ANSWERS.clear();
        countOnly = false;
        count = 0;
    }

    /** Counts calls without recording them (for runs of millions of calls). */
    public static void setCountOnly(boolean value) {
        countOnly = value;
    }

    public static long count() {
        return count;
    }
}
