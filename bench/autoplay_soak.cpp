// A soak: the whole game plays itself headless (intro, menu, round after
// round) for many frames, and the process's memory is read from
// /proc/self/status after the first 30,000 frames and at the end. The goal is
// a flat line: the peak at the end within 2 MiB of the peak after 30,000.
//   autoplay_soak [--java] [--mappings] [FRAMES] [SEED]   (defaults: 600000 frames, seed 1)
// --java runs the game's Java part in a JVM of its own, as the desktop game
// does; without it every Java call is a no-op. --mappings adds, at the end,
// where the resident memory lies: by file mapped (libraries, the JDK's
// modules), the malloc heap, and the anonymous mappings (large pictures,
// the VM's heap, metaspace, code cache, thread stacks). Prints the rounds played and
// both readings, and the peak against its ceiling (48 MiB without the Java
// part, 64 MiB with it); exits 1 when the peak grew or is over its ceiling.
// Under AddressSanitizer, freed memory is held back for a while; run it with
// ASAN_OPTIONS=quarantine_size_mb=0 for a reading that means something.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

// Resident KiB by mapping, from /proc/self/smaps: a file's mappings under
// its name, the others under theirs ("[heap]", "[stack]", "anonymous").
// Anonymous mappings with 1 MiB or more resident are listed one by one.
void reportMappings() {
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> byName;
    std::string line;
    std::string name;
    long mappedKiB = 0;
    long total = 0;
    int bigAnonymous = 0;
    while (std::getline(smaps, line)) {
        const size_t dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find(' ') > dash &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            // "start-end perms offset dev inode   path"
            size_t at = line.find(' ');
            for (int field = 0; field < 4 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
            const size_t path = at == std::string::npos ? std::string::npos : line.find_first_not_of(' ', at);
            name = path == std::string::npos ? std::string("anonymous") : line.substr(path);
            mappedKiB = static_cast<long>(
                (std::strtoull(line.c_str() + dash + 1, nullptr, 16) - std::strtoull(line.c_str(), nullptr, 16)) /
                1024);
            const size_t slash = name.find_last_of('/');
            if (name[0] == '/' && slash != std::string::npos) name = name.substr(slash + 1);
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const long kib = std::atol(line.c_str() + 4);
        total += kib;
        if (name == "anonymous" && kib >= 1024) {
            byName["anonymous #" + std::to_string(++bigAnonymous) + " (" + std::to_string(mappedKiB) + " KiB mapped)"] =
                kib;
        } else {
            byName[name] += kib;
        }
    }
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& entry : byName) sorted.emplace_back(entry.second, entry.first);
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("resident by mapping (KiB), %ld in all:\n", total);
    long rest = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i < 16) {
            std::printf("  %8ld  %s\n", sorted[i].first, sorted[i].second.c_str());
        } else {
            rest += sorted[i].first;
        }
    }
    if (rest > 0) std::printf("  %8ld  %zu others\n", rest, sorted.size() - 16);
}

void report(const char* when, long frame, int rounds, const Memory& m) {
    std::printf("%-8s frame %8ld  rounds %5d  peak %7ld KiB  resident %7ld KiB\n", when, frame, rounds, m.peakKiB,
                m.residentKiB);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool java = false;
    bool mappings = false;
    while (argc > 1 && (std::strcmp(argv[1], "--java") == 0 || std::strcmp(argv[1], "--mappings") == 0)) {
        (std::strcmp(argv[1], "--java") == 0 ? java : mappings) = true;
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
        if (mappings) reportMappings();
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
