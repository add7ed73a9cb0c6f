// Persistent key-value settings: bool, integer and string values by key.
// Every set is written to disk at once and atomically (temporary file in the
// same folder, flushed, renamed over the old file, folder flushed), so a crash
// or power loss leaves either the old or the new file, never a torn one.
// A missing file reads as empty; a damaged one is logged once, kept aside as
// "<name>.damaged" and read as empty. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
public:
    using Value = std::variant<bool, int32_t, std::string>;

    /// Reads `path` (a human-readable XML file) if it exists.
    explicit SettingsStore(std::string path);

    bool getBool(const std::string& key, bool fallback = false) const;
    int32_t getInt(const std::string& key, int32_t fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = std::string()) const;
    bool contains(const std::string& key) const;

    /// Each setter stores the value and writes the file before returning.
    /// A failed write is logged; the value stays in memory.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    void setString(const std::string& key, const std::string& value);

    /// Every key in its stored type, in key order.
    const std::map<std::string, Value>& values() const { return values_; }
    const std::string& path() const { return path_; }

    /// Called after every set (the trace uses it).
    void setWriteObserver(std::function<void(const std::string& key, const Value& value)> observer) {
        observer_ = std::move(observer);
    }

private:
    void load();
    bool save() const;
    void set(const std::string& key, Value value);

    std::string path_;
    std::map<std::string, Value> values_;
    std::function<void(const std::string&, const Value&)> observer_;
};

}  // namespace engine
