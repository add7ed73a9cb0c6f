// Logging with a tag, and printf-style formatting into a std::string.
// Safe from any thread: a line is written whole under a lock, the threshold
// is atomic and formatting touches no shared state.
#pragma once

#include <cstdarg>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes "[tag] message" to standard error. Thread-safe.
void log(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
/// Like log, but only the first time for a given `onceKey` in this process.
void logOnce(const std::string& onceKey, LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatV(const char* format, va_list args);

/// Silences log output below `level` (tests use it to keep output short).
void setLogThreshold(LogLevel level);

}  // namespace engine
