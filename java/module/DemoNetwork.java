package module;

import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * One demo network of the desktop. A demo network stands in for a real
 * advertising network: it is started once, by its first id (an empty id
 * starts it in demo mode, so that the desktop, which has no advertising
 * file of its own, still has offers that pay out), becomes ready a little later and answers shows with the same callbacks a real
 * network sends. Its timers run on one daemon thread (the VM can always end);
 * every callback is handed to the engine thread, the only thread that may
 * call the natives. State is touched on the engine thread only.
 */
final class DemoNetwork {
    /** Delay before a started network reports ready, in milliseconds. */
    static final long READY_MS = Long.getLong("tarvoleap.demo.readyMs", 1500L);
    /** How long an offer wall or video "plays" before it rewards. */
    static final long SHOW_MS = Long.getLong("tarvoleap.demo.showMs", 1000L);
    /** Information lines are printed only when the game runs verbose. */
    static final boolean VERBOSE = Boolean.getBoolean("tarvoleap.verbose");

    private static final ScheduledExecutorService TIMER = Executors.newSingleThreadScheduledExecutor(task -> {
        Thread thread = new Thread(task, "demo-network-timer");
        thread.setDaemon(true);
        return thread;
    });

    private final String name;
    private final String startText;
    private boolean started;
    private boolean ready;

    DemoNetwork(String name) {
        this(name, "started with id ");
    }

    /** {@code startText} is logged before the id when the network starts. */
    DemoNetwork(String name, String startText) {
        this.name = name;
        this.startText = startText;
    }

    /**
     * Starts the network on its first id, an empty one in demo mode; any
     * later start does nothing. {@code onReady}, when given, runs on the engine
     * thread once the network is ready, {@link #READY_MS} later; without it
     * the network is never ready.
     */
    void start(String id, Runnable onReady) {
        if (started) return;
        started = true;
        log(id == null || id.isEmpty() ? "started in demo mode (no id)" : startText + id);
        if (onReady == null) return;
        later(READY_MS, () -> {
            ready = true;
            onReady.run();
        });
    }

    boolean isStarted() {
        return started;
    }

    boolean isReady() {
        return ready;
    }

    /**
     * Once ready: logs that {@code what} is shown and runs {@code reward} on
     * the engine thread {@link #SHOW_MS} later. Before that it does nothing.
     */
    void showThenReward(String what, Runnable reward) {
        if (!ready) return;
        log(what + " shown");
        later(SHOW_MS, reward);
    }

    void log(String what) {
        log(name, what);
    }

    /** Runs {@code onEngineThread} on the engine thread after {@code delayMs}. */
    static void later(long delayMs, Runnable onEngineThread) {
        TIMER.schedule(() -> {
            try {
                Module.postToEngineThread(onEngineThread);
            } catch (Throwable error) {
                warn("engine", "cannot reach the engine thread: " + error);
            }
        }, Math.max(0L, delayMs), TimeUnit.MILLISECONDS);
    }

    static void log(String network, String what) {
        if (VERBOSE) warn(network, what);
    }

    /** A real problem: printed whether or not the game runs verbose. */
    static void warn(String network, String what) {
        System.err.println("[demo network] " + network + ": " + what);
    }
}
