#include "engine/host/quit_signals.h"

#include <cstring>

namespace engine {

namespace {

// What a handler may touch is a flag of this type and nothing else, so the
// flag lives here rather than in the object that installs the handler.
volatile std::sig_atomic_t g_quitRequested = 0;
int g_catchers = 0;  // main thread only

extern "C" void onQuitSignal(int) {
    g_quitRequested = 1;
}

}  // namespace

QuitSignals::QuitSignals() {
    // The outermost catcher starts afresh; one inside it (a runtime inside
    // the whole program's) keeps a signal that came during start-up.
    if (g_catchers++ == 0) g_quitRequested = 0;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction now {};
        if (::sigaction(kSignals[i], nullptr, &before_[i]) != 0) continue;
        if (before_[i].sa_handler == SIG_IGN) continue;  // `nohup` and the like asked for it
        now.sa_handler = onQuitSignal;
        sigemptyset(&now.sa_mask);
        // Reads and writes in progress carry on; the hosts' waits are short
        // enough to see the flag soon after.
        now.sa_flags = SA_RESTART;
        caught_[i] = ::sigaction(kSignals[i], &now, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    --g_catchers;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (caught_[i]) ::sigaction(kSignals[i], &before_[i], nullptr);
    }
}

bool QuitSignals::requested() {
    return g_quitRequested != 0;
}

}  // namespace engine
