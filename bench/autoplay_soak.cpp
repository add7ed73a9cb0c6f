// A soak: the whole game plays itself headless (intro, menu, round after
// round) for many frames, and the process's memory is read from
// /proc/self/status after the first 30,000 frames and at the end. The goal is
// a flat line: the peak at the end within 2 MiB of the peak after 30,000.
//   autoplay_soak [--java] [FRAMES] [SEED]     (defaults: 600000 frames, seed 1)
// --java runs the game's Java part in a JVM of its own, as the desktop game
// does; without it every Java call is a no-op. Prints the rounds played and
// both readings, and the peak against its ceiling (48 MiB without the Java
// part, 64 MiB with it); exits 1 when the peak grew or is over its ceiling.
// Under AddressSanitizer, freed memory is held back for a while; run it with
// ASAN_OPTIONS=quarantine_size_mb=0 for a reading that means something.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameApplication.h"
#include "bridge/JavaBridge.h"
#include "engine/core/log.h"
#include "engine/host/runtime.h"
#include "game/AutoPlayer.h"

namespace {

constexpr long kWarmUpFrames = 30000;
constexpr long kGoalKiB = 2 * 1024;
constexpr long kPeakKiB = 48 * 1024;
constexpr long kPeakWithJavaKiB = 64 * 1024;

struct Memory {
    long peakKiB = 0;      // VmHWM
    long residentKiB = 0;  // VmRSS
};

Memory readMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) m.peakKiB = std::atol(line.c_str() + 6);
        if (line.rfind("VmRSS:", 0) == 0) m.residentKiB = std::atol(line.c_str() + 6);
    }
    return m;
}

void report(const char* when, long frame, int rounds, const Memory& m) {
    std::printf("%-8s frame %8ld  rounds %5d  peak %7ld KiB  resident %7ld KiB\n", when, frame, rounds, m.peakKiB,
                m.residentKiB);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool java = false;
    if (argc > 1 && std::strcmp(argv[1], "--java") == 0) {
        java = true;
        --argc;
        ++argv;
    }
    const long frames = argc > 1 ? std::atol(argv[1]) : 600000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    if (frames < kWarmUpFrames) {
        std::fprintf(stderr, "autoplay_soak: at least %ld frames\n", kWarmUpFrames);
        return 2;
    }
    engine::setLogThreshold(engine::LogLevel::Error);
    // A data folder of this run's own: two soaks at once (the two builds in
    // parallel) never share or delete each other's settings.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-autoplay-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "autoplay_soak: cannot make a data folder: %s\n", std::strerror(errno));
        return 2;
    }
    const std::filesystem::path data = pattern;
    std::error_code ignored;

    // The JVM the desktop game starts, with the same options, before the
    // runtime (the bridge binds its callbacks as the VM starts).
    if (java && !startJavaBridge(TARVO_JAR_PATH)) {
        std::fprintf(stderr, "autoplay_soak: the Java part did not start\n");
        return 1;
    }

    engine::RuntimeOptions options;
    options.headless = true;
    options.noJava = !java;
    options.seed = seed;
    options.dataDir = data.string();
    const char* assets = std::getenv("TARVO_ASSETS");
    options.assetsDir = assets != nullptr ? assets : TARVO_SOURCE_ASSETS;

    Memory warm;
    Memory end;
    int rounds = 0;
    {
        GameApplication app;
        engine::Runtime runtime(options, app.info());
        if (!runtime.launch(app)) {
            std::fprintf(stderr, "autoplay_soak: the game did not launch\n");
            return 1;
        }
        AutoPlayer player(seed);
        report("start", 0, 0, readMemory());
        for (long frame = 1; frame <= frames; ++frame) {
            player.update(runtime.engine());
            runtime.step();
            if (frame == kWarmUpFrames) {
                warm = readMemory();
                report("warm", frame, player.roundsPlayed(), warm);
            }
        }
        end = readMemory();
        rounds = player.roundsPlayed();
        report("end", frames, rounds, end);
    }
    std::filesystem::remove_all(data, ignored);

    const long growth = end.peakKiB - warm.peakKiB;
    const bool flat = growth <= kGoalKiB;
    std::printf("rounds played: %d; peak grew by %ld KiB after the first %ld frames (goal: at most %ld): %s\n", rounds,
                growth, kWarmUpFrames, kGoalKiB, flat ? "flat" : "GROWING");
    const long ceiling = java ? kPeakWithJavaKiB : kPeakKiB;
    const bool under = end.peakKiB <= ceiling;
    std::printf("peak_kib=%ld %s the Java part (goal: at most %ld): %s\n", end.peakKiB, java ? "with" : "without",
                ceiling, under ? "met" : "OVER");
    return flat && under ? 0 : 1;
}
