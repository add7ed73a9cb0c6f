// A real session from a cold start: a fresh process boots the game headless
// on an empty data folder, shows the intro with its loading frames, and then
// plays itself (--autoplay) for FRAMES frames. Every frame is timed on the
// main thread's CPU clock (the wall time is printed beside it) and its heap
// allocations are counted on every thread.
//   session_bench [FRAMES] [RUNS] [SEED]   (defaults: 600000 frames, 3 runs, seed 1)
// Each run is a process of its own, forked before anything starts, so each
// pays every first-use cost. The same seed plays the same session, so frame
// i of one run is frame i of every other: a frame's time is its median over
// the runs, and one preemption on a shared machine decides nothing.
//   session_load_frame_us        the slowest frame before the menu first
//                                shows (the intro, its loading, the fade)
//   session_worst_frame_us       the slowest frame after it
//   session_worst_play_frame_us  the same without the scene changes
//   session_alloc_frames         frames after it that allocate, scene
//                                changes excluded
//   allocs_per_scene_change      what the scene-change frames allocate, per
//                                new scene
// A scene change is a frame in which a new game scene is made or another
// scene takes the screen. TARVO_BENCH_FRAMES=1 lists the frames over the
// goals and those that allocate (TARVO_BENCH_LOAD_US=N: the loading frames
// over N us); TARVO_BENCH_WHERE=FRAME prints the stack of every allocation
// of that frame.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "alloc_counter.h"
#include "app/GameApplication.h"
#include "base/LayerAll.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/runtime.h"
#include "game/Scene_MainGame.h"
#include "menu/Scene_MainMenu.h"

namespace {

constexpr double kWorstGoalUs = 20.0;
constexpr double kLoadGoalUs = 8000.0;
constexpr double kSceneChangeGoal = 100.0;

// What one frame after the menu showed did.
struct Frame {
    float cpuUs;
    float wallUs;
    uint32_t allocations;
    bool sceneChange;
};

struct Session {
    long menuFrame = -1;  // the frame at whose end the menu was first on screen
    long rounds = 0;
    long sceneChanges = 0;      // new game scenes made after the menu showed
    std::vector<float> loadUs;  // the frames before, on the CPU clock
    std::vector<Frame> frames;  // the frames after
};

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool menuOnScreen(engine::Engine& e) {
    engine::Scene* scene = e.getRunningScene();
    engine::Node* layer = scene != nullptr ? scene->getChildByTag(kLayerAllTag) : nullptr;
    auto* menu = dynamic_cast<Scene_MainMenu*>(layer);
    return menu != nullptr && menu->isRunning();
}

bool playSession(long frames, uint32_t seed, long whereFrame, Session& out) {
    engine::setLogThreshold(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-session-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    const std::filesystem::path data = pattern;
    out.frames.reserve(static_cast<size_t>(frames));
    out.loadUs.reserve(1024);
    {
        engine::RuntimeOptions options;
        options.headless = true;
        options.noJava = true;
        options.autoplay = true;
        options.seed = seed;
        options.dataDir = data.string();
        const char* assets = std::getenv("TARVO_ASSETS");
        options.assetsDir = assets != nullptr ? assets : TARVO_SOURCE_ASSETS;
        // No benchmark reaches the network: the remote files are asked of a
        // closed local port, which refuses at once.
        options.adConfigureUrl = "http://127.0.0.1:9/configure.xml";
        options.adUrl = "http://127.0.0.1:9/ad.xml";

        bench::startCountingAllocations();
        GameApplication app;
        engine::Runtime runtime(options, app.info());
        // Launching is start-up, not a frame: startup_bench times it.
        if (!runtime.launch(app)) return false;
        engine::Engine& e = runtime.engine();
        for (long frame = 0; frame < frames; ++frame) {
            const engine::Scene* sceneBefore = e.getRunningScene();
            const Scene_MainGame* layerBefore = Scene_MainGame::getInstance();
            const size_t allocationsBefore = bench::allocationsSoFar();
            if (frame == whereFrame) bench::printNextAllocations(100000);
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuUs();
            runtime.step();
            const double cpuUs = threadCpuUs() - cpu0;
            const double wallUs =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0).count();
            bench::printNextAllocations(0);
            if (out.menuFrame < 0) {
                out.loadUs.push_back(static_cast<float>(cpuUs));
                if (menuOnScreen(e)) out.menuFrame = frame;
                continue;
            }
            const bool newLayer = Scene_MainGame::getInstance() != layerBefore;
            if (newLayer) ++out.sceneChanges;
            Frame f;
            f.cpuUs = static_cast<float>(cpuUs);
            f.wallUs = static_cast<float>(wallUs);
            f.allocations = static_cast<uint32_t>(bench::allocationsSoFar() - allocationsBefore);
            f.sceneChange = newLayer || e.getRunningScene() != sceneBefore;
            out.frames.push_back(f);
        }
        bench::stopCountingAllocations();
        out.rounds = app.autoPlayer() != nullptr ? app.autoPlayer()->roundsPlayed() : 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return out.menuFrame >= 0;
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One session in a child process of its own; its record comes back whole
// through a pipe.
bool runCold(long frames, uint32_t seed, long whereFrame, Session& out) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        Session s;
        const bool ok = playSession(frames, seed, whereFrame, s);
        const long head[5] = {ok ? 1L : 0L, s.menuFrame, s.rounds, s.sceneChanges, static_cast<long>(s.loadUs.size())};
        const long count = static_cast<long>(s.frames.size());
        const bool sent = writeAll(fds[1], head, sizeof head) &&
                          writeAll(fds[1], s.loadUs.data(), s.loadUs.size() * sizeof(float)) &&
                          writeAll(fds[1], &count, sizeof count) &&
                          writeAll(fds[1], s.frames.data(), s.frames.size() * sizeof(Frame));
        ::_exit(ok && sent ? 0 : 1);
    }
    ::close(fds[1]);
    long head[5] = {};
    long count = 0;
    bool got = readAll(fds[0], head, sizeof head) && head[0] == 1 && head[4] >= 0;
    if (got) {
        out.menuFrame = head[1];
        out.rounds = head[2];
        out.sceneChanges = head[3];
        out.loadUs.resize(static_cast<size_t>(head[4]));
        got = readAll(fds[0], out.loadUs.data(), out.loadUs.size() * sizeof(float)) &&
              readAll(fds[0], &count, sizeof count) && count >= 0;
    }
    if (got) {
        out.frames.resize(static_cast<size_t>(count));
        got = readAll(fds[0], out.frames.data(), out.frames.size() * sizeof(Frame));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

float median(std::vector<float>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 600000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1u;
    if (frames < 600 || runs < 1) {
        std::fprintf(stderr, "session_bench: at least 600 frames and one run\n");
        return 2;
    }
    const bool explain = std::getenv("TARVO_BENCH_FRAMES") != nullptr;
    const char* where = std::getenv("TARVO_BENCH_WHERE");
    const long whereFrame = where != nullptr ? std::atol(where) : -1;
    const char* loadOver = std::getenv("TARVO_BENCH_LOAD_US");
    const double listLoadOver = loadOver != nullptr ? std::atof(loadOver) : kLoadGoalUs;

    std::vector<Session> done(static_cast<size_t>(runs));
    for (int r = 0; r < runs; ++r) {
        Session& s = done[static_cast<size_t>(r)];
        if (!runCold(frames, seed, whereFrame, s)) {
            std::fprintf(stderr, "session_bench: run %d failed (the menu never showed?)\n", r + 1);
            return 1;
        }
        std::printf("run %d: menu at frame %ld, %ld rounds, %ld new game scenes\n", r + 1, s.menuFrame, s.rounds,
                    s.sceneChanges);
        if (s.menuFrame != done[0].menuFrame || s.frames.size() != done[0].frames.size() ||
            s.sceneChanges != done[0].sceneChanges) {
            std::fprintf(stderr, "session_bench: the runs played different sessions: not deterministic\n");
            return 1;
        }
    }

    const Session& first = done[0];
    std::vector<float> times(static_cast<size_t>(runs));
    double load = 0.0;
    for (size_t i = 0; i < first.loadUs.size(); ++i) {
        for (int r = 0; r < runs; ++r) times[static_cast<size_t>(r)] = done[static_cast<size_t>(r)].loadUs[i];
        const double m = median(times);
        if (explain && m > listLoadOver) std::fprintf(stderr, "load frame %zu: %.0f us\n", i, m);
        load = std::max(load, m);
    }
    double worst = 0.0, worstPlay = 0.0, worstWall = 0.0;
    long allocFrames = 0;
    size_t sceneChangeAllocations = 0;
    for (size_t i = 0; i < first.frames.size(); ++i) {
        for (int r = 0; r < runs; ++r) times[static_cast<size_t>(r)] = done[static_cast<size_t>(r)].frames[i].cpuUs;
        const double m = median(times);
        for (int r = 0; r < runs; ++r) times[static_cast<size_t>(r)] = done[static_cast<size_t>(r)].frames[i].wallUs;
        const double wall = median(times);
        const Frame& f = first.frames[i];
        worst = std::max(worst, m);
        worstWall = std::max(worstWall, wall);
        if (f.sceneChange) {
            sceneChangeAllocations += f.allocations;
        } else {
            worstPlay = std::max(worstPlay, m);
            if (f.allocations > 0) ++allocFrames;
        }
        if (explain && (m > kWorstGoalUs || (f.allocations > 0 && !f.sceneChange))) {
            std::fprintf(stderr, "frame %ld: %.1f us (wall %.1f), %u allocations%s\n",
                         first.menuFrame + 1 + static_cast<long>(i), m, wall, f.allocations,
                         f.sceneChange ? " (scene change)" : "");
        }
    }
    const double perChange = first.sceneChanges > 0
                                 ? static_cast<double>(sceneChangeAllocations) / static_cast<double>(first.sceneChanges)
                                 : 0.0;
    std::printf("session_load_frame_us=%.0f (goal <= %.0f)\n", load, kLoadGoalUs);
    std::printf("session_worst_frame_us=%.1f (goal <= %.0f; wall clock %.1f)\n", worst, kWorstGoalUs, worstWall);
    std::printf("session_worst_play_frame_us=%.1f (the same without scene changes)\n", worstPlay);
    std::printf("session_alloc_frames=%ld (goal 0)\n", allocFrames);
    std::printf("allocs_per_scene_change=%.0f (goal <= %.0f)\n", perChange, kSceneChangeGoal);
    return 0;
}
