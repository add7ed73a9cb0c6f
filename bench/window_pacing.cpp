// The game in a real window on a virtual X screen (xvfb-run), its presents
// held to an emulated display's refresh by present_shim, at 30, 60, 144 and
// 240 Hz (or the rates given). Each run starts cold on an empty data folder
// and plays itself (--autoplay) through the intro, its loading and a few
// rounds. One line per rate:
//   window HZ presents=N largest_interval_ms=L at_present=P over=O budget_ms=B met|OVER
// L: the longest time between two presents after the first picture, P the
// present that ended it, O how many intervals were longer than B, 1.5
// display intervals. Beside pacing_bench, which simulates the pacer alone,
// this runs the whole window host.
//   window_pacing [STEPS] [HZ...]     (defaults: 1200 steps; 30 60 144 240)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Run {
    size_t presents = 0;
    double largest = 0.0;  // seconds
    size_t at = 0;         // the present that ended the largest interval
    size_t over = 0;       // intervals over the budget
};

// The window's size: small, so that the virtual screen's renderer, which
// draws on the CPU, fills it well inside a refresh even at 240 Hz and what
// is measured is the game's frame and not this machine's pixel rate.
// TARVO_PACING_FRAME_SIZE sets another.
std::string frameSize() {
    const char* size = std::getenv("TARVO_PACING_FRAME_SIZE");
    return size != nullptr ? size : "180x320";
}

// The virtual screen's renderer (Mesa's llvmpipe) draws on the CPU with a
// thread per core by default, and every present waits for the slowest of
// them: on a machine shared with other work, that wait alone misses
// refreshes that no display with a GPU would. The game's picture at this
// size takes one thread well under a millisecond. LP_NUM_THREADS sets
// another count.
std::string rendererThreads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads != nullptr ? threads : "1";
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool runAt(double hz, long steps, double budget, Run& out) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-window-pacing-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    const std::filesystem::path dir = pattern;
    const std::string log = (dir / "presents.txt").string();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", hz);
    // Xvfb's own presents wait for a 60 Hz timer of its own: SDL is asked
    // for presents that do not wait, and the shim makes them wait for the
    // emulated display instead. No benchmark reaches the network: the
    // remote files are asked of a closed local port.
    const std::string command =
        "LD_PRELOAD=" + quoted(TARVO_PRESENT_SHIM) + " LP_NUM_THREADS=" + quoted(rendererThreads()) +
        " TARVO_EMULATED_HZ=" + rate + " TARVO_PRESENT_LOG=" + quoted(log) +
        " SDL_RENDER_VSYNC=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 800x1200x24' " + quoted(TARVO_GAME_EXE) +
        " --frames " + std::to_string(steps) + " --no-java --autoplay --seed 1 --frame-size " + frameSize() +
        " --assets " + quoted(TARVO_SOURCE_ASSETS) + " --data-dir " + quoted((dir / "data").string()) +
        " --ad-configure-url http://127.0.0.1:9/configure.xml --ad-url http://127.0.0.1:9/ad.xml" + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::vector<double> times;
    {
        std::ifstream in(log);
        double t = 0.0;
        while (in >> t) times.push_back(t);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (status != 0 || times.size() < 2) return false;
    out.presents = times.size();
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        if (gap > budget) ++out.over;
        if (gap > out.largest) {
            out.largest = gap;
            out.at = i;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const long steps = argc > 1 ? std::atol(argv[1]) : 1200;
    std::vector<double> rates;
    for (int i = 2; i < argc; ++i) rates.push_back(std::atof(argv[i]));
    if (rates.empty()) rates = {30.0, 60.0, 144.0, 240.0};
    if (steps < 1) {
        std::fprintf(stderr, "window_pacing: at least one step\n");
        return 2;
    }
    bool allMet = true;
    for (double hz : rates) {
        const double budget = 1.5 / hz;
        Run r;
        if (!runAt(hz, steps, budget, r)) {
            std::printf("window %g: the game did not run in a virtual window (xvfb-run missing?)\n", hz);
            allMet = false;
            continue;
        }
        const bool met = r.over == 0;
        allMet = allMet && met;
        std::printf("window %g presents=%zu largest_interval_ms=%.1f at_present=%zu over=%zu budget_ms=%.1f %s\n", hz,
                    r.presents, r.largest * 1000.0, r.at, r.over, budget * 1000.0, met ? "met" : "OVER");
        std::fflush(stdout);
    }
    return allMet ? 0 : 1;
}
