// The signals that ask a desktop run to end: SIGINT (Ctrl-C), SIGTERM (a
// service manager, `kill`), SIGHUP (the terminal or the session closing)
// and SIGQUIT (Ctrl-\). Each ends the run the way a closed window does:
// after the frame in progress, with the settings written, the window's place
// remembered and status 0. A signal only raises a flag; the hosts look at it
// between frames and while they wait (for events, for downloads), so a run
// ends within a fraction of a second whatever it is doing.
#pragma once

#include <csignal>

namespace engine {

/// Catches the four signals for its lifetime and gives back the handlers
/// that were there before when destroyed. Catchers nest (the whole program
/// holds one from its first line, each runtime one of its own); a signal that was ignored when it was made (a run
/// under `nohup`) stays ignored. Main thread only.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// True once one of the signals arrived since the catcher was made.
    /// Safe from any thread and from a signal handler.
    static bool requested();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction before_[sizeof kSignals / sizeof kSignals[0]];
    bool caught_[sizeof kSignals / sizeof kSignals[0]] = {};
};

}  // namespace engine
