package module;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/** Test-only: posts Runnables to the engine from a Java thread of its own. */
public final class Poster {
    private static Thread engineThread;
    private static final List<Integer> RAN = new ArrayList<>();  // engine thread only
    private static final AtomicInteger RAN_ELSEWHERE = new AtomicInteger();

    private Poster() {}

    /** Called from the engine thread: the thread the tasks must run on. */
    public static void rememberEngineThread() {
        engineThread = Thread.currentThread();
        RAN.clear();
        RAN_ELSEWHERE.set(0);
    }

    /** Posts {@code count} numbered tasks from a new thread and waits for that thread to end. */
    public static void postFromThread(int count) throws InterruptedException {
        Thread poster = new Thread(() -> {
            for (int i = 0; i < count; ++i) {
                final int number = i;
                Module.postToEngineThread(() -> {
                    if (Thread.currentThread() == engineThread) {
                        RAN.add(number);
                    } else {
                        RAN_ELSEWHERE.incrementAndGet();
                    }
                });
            }
        }, "poster");
        poster.start();
        poster.join();
    }

    /** The numbers of the tasks that ran on the engine thread, in order, as "0,1,2". */
    public static String ranOnEngineThread() {
        StringBuilder text = new StringBuilder();
        for (int n : RAN) {
            if (text.length() > 0) text.append(',');
            text.append(n);
        }
        return text.toString();
    }

    public static int ranElsewhere() {
        return RAN_ELSEWHERE.get();
    }
}
