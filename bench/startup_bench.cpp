// Start-up as a player sees it: the game launched in a window for one frame
// (launch, first picture, exit) against a bare SDL program that opens a
// window with the same renderer, presents one frame and quits. Each
// iteration runs the two once, in turns, as whole processes; the counters
// are medians. Goal: the game within 1.25 times the bare program, for a
// returning player (a data folder with settings in it) and for a first run
// (an empty data folder). Then the time from launch to the main menu on
// screen (the intro's fixed 2.5 s and its fade included), first run.
// Needs a display: run under xvfb-run -a on a machine without one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Starts `args` with its output thrown away; the process id, or -1 when it
// could not start.
pid_t spawnQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

// Runs `args` with its output thrown away; returns the wall time in
// milliseconds, or a negative number when it could not run or failed.
double runMs(const std::vector<std::string>& args) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = spawnQuiet(args);
    if (pid < 0) return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1.0;
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The game as it ships, on `data`. No benchmark reaches the network: a
// build with remote addresses of its own is sent to a closed local port.
std::vector<std::string> gameCommand(const std::filesystem::path& data, const char* frames) {
    std::vector<std::string> game = {TARVO_GAME_EXE, "--frames",          frames,       "--no-java",
                                     "--assets",     TARVO_SOURCE_ASSETS, "--data-dir", data.string()};
#ifdef TARVO_BUILT_IN_ADDRESSES
    for (const char* arg :
         {"--ad-configure-url", "http://127.0.0.1:9/configure.xml", "--ad-url", "http://127.0.0.1:9/ad.xml"}) {
        game.push_back(arg);
    }
#endif
    return game;
}

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return true;
    state.SkipWithError("needs a display (xvfb-run -a)");
    return false;
}

void firstPicture(benchmark::State& state, bool firstRun) {
    if (!haveDisplay(state)) return;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tarvo-startup-bench";
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    const std::vector<std::string> game = gameCommand(data, "1");
    const std::vector<std::string> bare = {TARVO_BARE_EXE};
    // Once each first, uncounted: the files come into the page cache.
    if (runMs(game) < 0.0 || runMs(bare) < 0.0) {
        state.SkipWithError("the game or the bare program did not run");
        return;
    }
    std::vector<double> gameMs, bareMs, ratios;
    bool swap = false;
    for (auto _ : state) {
        // A first run finds no data folder at all.
        if (firstRun) std::filesystem::remove_all(data, ignored);
        // In turns, so a drift of the machine's speed touches both alike.
        double g = 0.0, b = 0.0;
        if (swap) {
            b = runMs(bare);
            g = runMs(game);
        } else {
            g = runMs(game);
            b = runMs(bare);
        }
        swap = !swap;
        if (g < 0.0 || b < 0.0) {
            state.SkipWithError("a run failed");
            break;
        }
        gameMs.push_back(g);
        bareMs.push_back(b);
        ratios.push_back(g / b);
    }
    std::filesystem::remove_all(data, ignored);
    state.counters["game_ms"] = median(gameMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(ratios);
    state.SetLabel("goal: ratio <= 1.25");
}

void BM_FirstPictureAgainstBareWindow(benchmark::State& state) {
    firstPicture(state, false);
}
BENCHMARK(BM_FirstPictureAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_FirstRunFirstPictureAgainstBareWindow(benchmark::State& state) {
    firstPicture(state, true);
}
BENCHMARK(BM_FirstRunFirstPictureAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(21);

// A first run from launch to the main menu on screen: the game's trace
// says when the menu's scene became live; the run is then ended (SIGTERM
// ends it cleanly). Returns milliseconds, or a negative number.
double firstRunToMenuMs(const std::filesystem::path& data) {
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::filesystem::create_directories(data, ignored);
    const std::string trace = (data.parent_path() / "tarvo-startup-trace.txt").string();
    std::filesystem::remove(trace, ignored);
    std::vector<std::string> args = gameCommand(data / "game", "900");
    args.push_back("--trace");
    args.push_back(trace);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = spawnQuiet(args);
    if (pid < 0) return -1.0;
    double ms = -1.0;
    // The trace is written a line at a time; read what is there every
    // millisecond until the menu's line shows, for at most 20 s.
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
        std::ifstream in(trace);
        std::string line;
        bool found = false;
        while (std::getline(in, line)) {
            if (line.find("scene \"Scene_MainMenu\"") != std::string::npos ||
                line.find("scene Scene_MainMenu") != std::string::npos) {
                found = true;
                break;
            }
        }
        if (found) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1.0;  // ended without a menu
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove(trace, ignored);
    return ms;
}

void BM_FirstRunToMenu(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tarvo-startup-menu-bench";
    std::vector<double> ms;
    for (auto _ : state) {
        const double m = firstRunToMenuMs(data);
        if (m < 0.0) {
            state.SkipWithError("the menu did not show");
            break;
        }
        ms.push_back(m);
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    state.counters["to_menu_ms"] = median(ms);
    state.SetLabel("the intro holds the screen 2.5 s and fades 0.5 s: about 3,000 ms is the floor");
}
BENCHMARK(BM_FirstRunToMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
