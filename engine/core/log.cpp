#include "engine/core/log.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::atomic<int>& threshold() {
    static std::atomic<int> level{static_cast<int>(LogLevel::Debug)};
    return level;
}

void writeLine(LogLevel level, const char* tag, const char* format, va_list args) {
    if (static_cast<int>(level) < threshold().load(std::memory_order_relaxed)) return;
    // Straight to the stream, no text in between: a log line allocates
    // nothing, so a frame that logs stays a frame without allocations.
    std::lock_guard<std::mutex> lock(logMutex());
    std::fprintf(stderr, "[%s] ", tag != nullptr ? tag : "");
    if (format != nullptr) std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

// The keys that logOnce has seen, as 64-bit FNV-1a hashes in a fixed table
// (a collision between two keys of one run is not worth a heap). When the
// table is full, new keys are logged every time rather than lost.
bool firstTimeFor(const std::string& key) {
    static std::array<uint64_t, 512> seen{};
    static size_t count = 0;
    uint64_t hash = 14695981039346656037ull;
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::lock_guard<std::mutex> lock(logMutex());
    for (size_t i = 0; i < count; ++i) {
        if (seen[i] == hash) return false;
    }
    if (count < seen.size()) seen[count++] = hash;
    return true;
}

}  // namespace

void log(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(level, tag, format, args);
    va_end(args);
}

void logOnce(const std::string& onceKey, LogLevel level, const char* tag, const char* format, ...) {
    if (!firstTimeFor(onceKey)) return;
    va_list args;
    va_start(args, format);
    writeLine(level, tag, format, args);
    va_end(args);
}

std::string formatV(const char* format, va_list args) {
    if (format == nullptr) return std::string();
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    std::string out(static_cast<size_t>(needed), '\0');
    std::vsnprintf(&out[0], out.size() + 1, format, args);
    return out;
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatV(format, args);
    va_end(args);
    return out;
}

void setLogThreshold(LogLevel level) {
    threshold().store(static_cast<int>(level));
}

}  // namespace engine
