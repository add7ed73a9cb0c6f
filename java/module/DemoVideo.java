package module;

import java.util.function.Consumer;

/**
 * A demo network's rewarded video: available once made so, unavailable while
 * it plays, rewarded {@link DemoNetwork#SHOW_FRAMES} frames after a show and
 * available again {@link DemoNetwork#READY_FRAMES} frames after the reward.
 * Each change of availability is reported. Engine thread only.
 */
final class DemoVideo {
    private final DemoNetwork network;
    private final Consumer<Boolean> availabilityChanged;
    private final Runnable rewarded;
    private boolean available;

    DemoVideo(DemoNetwork network, Consumer<Boolean> availabilityChanged, Runnable rewarded) {
        this.network = network;
        this.availabilityChanged = availabilityChanged;
        this.rewarded = rewarded;
    }

    void becomeAvailable() {
        available = true;
        availabilityChanged.accept(true);
    }

    /** Plays the video when it is available; otherwise does nothing. */
    void show() {
        if (!available) return;
        available = false;
        network.log("rewarded video shown");
        DemoNetwork.later(1, () -> availabilityChanged.accept(false));
        DemoNetwork.later(DemoNetwork.SHOW_FRAMES, () -> {
            rewarded.run();
            DemoNetwork.later(DemoNetwork.READY_FRAMES, this::becomeAvailable);
        });
    }
}
