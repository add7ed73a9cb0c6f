// The trace: one line per outward effect ("12 sound \"Sound/jump.mp3\" 1"),
// for tests and bug reports. Off unless a file is opened. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Starts writing to `path` (truncated). Returns false if it cannot be opened.
    bool open(const std::string& path);
    /// Also keeps every line in memory (tests read them back).
    void captureInMemory(bool on) { capture_ = on; }
    bool enabled() const { return file_ != nullptr || capture_; }
    /// True once a line could not be written to the file (a full disk,
    /// /dev/full): the file is closed then and nothing more goes to it.
    bool failed() const { return failedErrno_ != 0; }
    /// The errno of the failed write (0 while none failed).
    int failedErrno() const { return failedErrno_; }

    /// Writes "<frame> <kind> <fields...>" where fields are already encoded
    /// (use quote() for texts, number() for numbers).
    void write(std::string_view kind, std::initializer_list<std::string_view> fields);
    void setFrame(uint64_t frame) { frame_ = frame; }

    const std::vector<std::string>& lines() const { return lines_; }
    void clearCaptured() { lines_.clear(); }

    // quote and number are pure: safe from any thread.
    /// A JSON string literal of `text` (UTF-8 passed through, control
    /// characters and quotes escaped).
    static std::string quote(std::string_view text);
    /// A JSON number: integers without a fraction, others shortest round-trip.
    static std::string number(double value);

private:
    FILE* file_ = nullptr;
    bool capture_ = false;
    int failedErrno_ = 0;
    uint64_t frame_ = 0;
    std::string line_;  // the line being written
    std::vector<std::string> lines_;
};

}  // namespace engine
