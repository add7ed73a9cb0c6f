package module;

import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * Shared machinery of the desktop's demo networks. A demo network stands in
 * for a real advertising network: it becomes ready a little after it is
 * started with a non-empty id and answers shows with the same callbacks a real
 * network sends. Its timers run on one daemon thread (the VM can always end);
 * every callback is handed to the engine thread, the only thread that may
 * call the natives.
 */
final class DemoNetwork {
    /** Delay before a started network reports ready, in milliseconds. */
    static final long READY_MS = Long.getLong("tarvoleap.demo.readyMs", 1500L);
    /** How long an offer wall or video "plays" before it rewards. */
    static final long SHOW_MS = Long.getLong("tarvoleap.demo.showMs", 1000L);

    private static final ScheduledExecutorService TIMER = Executors.newSingleThreadScheduledExecutor(task -> {
        Thread thread = new Thread(task, "demo-network-timer");
        thread.setDaemon(true);
        return thread;
    });

    private DemoNetwork() {}

    /** Runs {@code onEngineThread} on the engine thread after {@code delayMs}. */
    static void later(long delayMs, Runnable onEngineThread) {
        TIMER.schedule(() -> {
            try {
                Module.postToEngineThread(onEngineThread);
            } catch (Throwable error) {
                log("engine", "cannot reach the engine thread: " + error);
            }
        }, Math.max(0L, delayMs), TimeUnit.MILLISECONDS);
    }

    static boolean hasId(String network, String id) {
        if (id == null || id.isEmpty()) {
            log(network, "no id; not started");
            return false;
        }
        return true;
    }

    static void log(String network, String what) {
        System.err.println("[demo network] " + network + ": " + what);
    }
}
