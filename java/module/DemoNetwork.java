package module;

import java.util.PriorityQueue;

/**
 * One demo network of the desktop. A demo network stands in for a real
 * advertising network: it is started once, by its first id (an empty id
 * starts it in demo mode, so that the desktop, which has no advertising file
 * of its own, still has offers that pay out), becomes ready a little later
 * and answers shows with the same callbacks a real network sends. Its pauses
 * are counted in engine frames, which the engine hands over through
 * {@link #tick} at the start of every frame on its own thread: a window's
 * frames follow the clock (60 a second), a headless run's come as fast as it
 * steps, so the same run sees the same callbacks on the same frames.
 * Everything here runs on the engine thread.
 */
public final class DemoNetwork {
    /** Frames before a started network reports ready (1.5 s at 60 frames a second). */
    static final long READY_FRAMES = Long.getLong("tarvoleap.demo.readyFrames", 90L);
    /** Frames an offer wall or video "plays" before it rewards (1 s). */
    static final long SHOW_FRAMES = Long.getLong("tarvoleap.demo.showFrames", 60L);
    /** Information lines are printed only when the game runs verbose. */
    static final boolean VERBOSE = Boolean.getBoolean("tarvoleap.verbose");

    /** Work waiting for its frame, earliest first, in the order asked among equals. */
    private static final PriorityQueue<Due> SCHEDULE = new PriorityQueue<>();
    private static long now;
    private static long asked;

    private static final class Due implements Comparable<Due> {
        long frame;
        final long order;
        final Runnable task;

        Due(long frame, long order, Runnable task) {
            this.frame = frame;
            this.order = order;
            this.task = task;
        }

        @Override
        public int compareTo(Due other) {
            if (frame != other.frame) return Long.compare(frame, other.frame);
            return Long.compare(order, other.order);
        }
    }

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
     * later start does nothing. {@code onReady}, when given, runs once the
     * network is ready, {@link #READY_FRAMES} frames later; without it the
     * network is never ready.
     */
    void start(String id, Runnable onReady) {
        if (started) return;
        started = true;
        log(id == null || id.isEmpty() ? "started in demo mode (no id)" : startText + id);
        if (onReady == null) return;
        later(READY_FRAMES, new Runnable() {
            @Override
            public void run() {
                ready = true;
                onReady.run();
            }
        });
    }

    boolean isStarted() {
        return started;
    }

    boolean isReady() {
        return ready;
    }

    /**
     * Once ready: logs that {@code what} is shown and runs {@code reward}
     * {@link #SHOW_FRAMES} frames later. Before that it does nothing.
     */
    void showThenReward(String what, Runnable reward) {
        if (!ready) return;
        log(what + " shown");
        later(SHOW_FRAMES, reward);
    }

    void log(String what) {
        log(name, what);
    }

    /**
     * Runs {@code task} at the first frame at least {@code frames} frames from
     * now, and never within the frame that asks for it.
     */
    static void later(long frames, Runnable task) {
        SCHEDULE.add(new Due(now + Math.max(1L, frames), asked++, task));
    }

    /**
     * The engine's frame {@code frame} begins: runs the work that has come
     * due, in order. A frame below the last one is a new engine (a new run in
     * the same process); waiting work keeps the frames it still had to wait.
     * Called by the engine once a frame; allocates nothing when no work is due.
     */
    public static void tick(long frame) {
        if (frame < now) {
            for (Due due : SCHEDULE) due.frame -= now - frame;
        }
        now = frame;
        while (!SCHEDULE.isEmpty() && SCHEDULE.peek().frame <= now) {
            Runnable task = SCHEDULE.poll().task;
            try {
                task.run();
            } catch (RuntimeException error) {
                warn("engine", "a scheduled callback failed: " + error);
            }
        }
    }

    static void log(String network, String what) {
        if (VERBOSE) warn(network, what);
    }

    /** A real problem: printed whether or not the game runs verbose. */
    static void warn(String network, String what) {
        System.err.println("[demo network] " + network + ": " + what);
    }
}
