#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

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
    const std::string message = formatV(format, args);
    std::lock_guard<std::mutex> lock(logMutex());
    std::fprintf(stderr, "[%s] %s\n", tag != nullptr ? tag : "", message.c_str());
}

}  // namespace

void log(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(level, tag, format, args);
    va_end(args);
}

void logOnce(const std::string& onceKey, LogLevel level, const char* tag, const char* format, ...) {
    {
        static std::set<std::string> seen;
        std::lock_guard<std::mutex> lock(logMutex());
        if (!seen.insert(onceKey).second) return;
    }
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
