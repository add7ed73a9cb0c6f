package module;

/**
 * A demo network's rewarded video: available once made so, unavailable while
 * it plays, rewarded {@link DemoNetwork#SHOW_FRAMES} frames after a show and
 * available again {@link DemoNetwork#READY_FRAMES} frames after the reward.
 * Each change of availability is reported. Engine thread only.
 */
final class DemoVideo {
    /** What a network's video reports to the game. */
    interface Reports {
        void availabilityChanged(boolean available);

        void rewarded();
    }

    private final DemoNetwork network;
    private final Reports reports;
    private boolean available;

    DemoVideo(DemoNetwork network, Reports reports) {
        this.network = network;
        this.reports = reports;
    }

    void becomeAvailable() {
        available = true;
        reports.availabilityChanged(true);
    }

    /** Makes the video available when it runs. */
    Runnable becomesAvailable() {
        return new Runnable() {
            @Override
            public void run() {
                becomeAvailable();
            }
        };
    }

    /** Plays the video when it is available; otherwise does nothing. */
    void show() {
        if (!available) return;
        available = false;
        network.log("rewarded video shown");
        DemoNetwork.later(1, new Runnable() {
            @Override
            public void run() {
                reports.availabilityChanged(false);
            }
        });
        DemoNetwork.later(DemoNetwork.SHOW_FRAMES, new Runnable() {
            @Override
            public void run() {
                reports.rewarded();
                DemoNetwork.later(DemoNetwork.READY_FRAMES, becomesAvailable());
            }
        });
    }
}
