// Persistent key-value settings: bool, integer and string values by key.
// A set is seen by reads at once; every set since the last flush reaches the
// disk together at the next flush (the engine flushes at the end of every
// frame and at exit) as one atomic replacement: a temporary file created
// beside the file without following links, flushed, renamed over the old
// file, the folder flushed. A crash or power loss therefore leaves either the
// old or the new file, never a torn one and never half of a frame's writes.
//
// A settings file that is a link is written through: the file it points to
// is replaced as above, in its own folder, and the link stays; a link to
// nothing or to a folder is a file that cannot be read (below).
//
// Reading is careful: a missing file reads as empty; a file that cannot be
// parsed is logged once, kept aside under a name of its own
// ("<name>.damaged-<time>[-N]") and read as empty; a file that cannot be
// opened or read (no permission, a folder, a FIFO or other special file, an
// I/O error) is left untouched and the run keeps its values in memory only.
// Temporary files left by a killed run are removed when the store opens.
// Main thread only (a background writer, when asked for, keeps to itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class SettingsWriter;

class SettingsStore {
public:
    using Value = std::variant<bool, int32_t, std::string>;

    /// The longest string value a set accepts; a longer one is refused with
    /// a log line and the old value kept. Longer values in a file are skipped.
    static constexpr size_t kMaxValueBytes = 64 * 1024;
    /// A set that would make the file larger than this is refused likewise,
    /// unless its entry is small (a switch, a count, a short text): those are
    /// refused only where the file would no longer load (kMaxReadBytes).
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    /// A file larger than this is no settings file: it is kept aside as
    /// damaged. (Larger than kMaxFileBytes, so that a file an older version
    /// wrote with an over-long value still loads.)
    static constexpr size_t kMaxReadBytes = 8 * 1024 * 1024;

    /// Reads `path` (a human-readable XML file) if it exists. An empty path
    /// keeps every value in memory.
    explicit SettingsStore(std::string path);
    /// Flushes what is not on disk yet.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBool(const std::string& key, bool fallback = false) const;
    int32_t getInt(const std::string& key, int32_t fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = std::string()) const;
    bool contains(const std::string& key) const;

    /// Each setter stores the value in memory (reads see it at once); the
    /// file follows at the next flush. Returns false when the value was
    /// refused (over a size cap); the old value then stays.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int32_t value);
    bool setString(const std::string& key, const std::string& value);
    /// Makes the room a first set of `key` needs now, so that storing it
    /// later (mid-play) allocates nothing. A reserved key is not stored,
    /// read or written until it is set; reserving a present key does nothing.
    void reserveKey(const std::string& key);

    /// Writes every value to disk as one atomic file replacement if anything
    /// changed since the last flush. A failed write is logged and tried again
    /// after the next set (or at exit); the values stay in memory. True when
    /// the file holds every value afterwards (or the store is memory-only).
    bool flush();
    /// From now on a flush hands the file's new contents to a thread of its
    /// own and returns at once (true), so that no frame waits for the disk;
    /// a failure there is logged and the next flush writes every value
    /// again. The destructor waits for it and writes what is left. Not for
    /// a host without threads (the browser): its engine never asks.
    void writeInBackground();
    /// Waits until what the flushes so far handed over is on disk. True when
    /// the file holds every value flushed (or the store is memory-only).
    bool waitUntilWritten();
    /// Sets not yet on disk.
    bool hasUnsavedChanges() const { return dirty_; }
    /// True when the file at the path could not be read and is left alone,
    /// or its folder takes no new file: this run keeps its values in memory
    /// only.
    bool isMemoryOnly() const { return memoryOnly_; }
    /// True when the folder takes no new file (a read-only mount, no space
    /// or inodes, no permission): nothing this run sets will be kept.
    bool cannotWrite() const { return cannotWrite_; }

    /// Every key in its stored type, in key order.
    const std::map<std::string, Value>& values() const { return values_; }
    const std::string& path() const { return path_; }

    /// Called after every accepted set (the trace uses it).
    void setWriteObserver(std::function<void(const std::string& key, const Value& value)> observer) {
        observer_ = std::move(observer);
    }

private:
    void load();
    void parse(const std::string& text);
    void keepAside(const char* why);
    void removeLeftoverTemporaries(const std::string& file);
    bool followLink();
    void checkWritable();
    bool set(const std::string& key, Value value);

    std::string path_;
    std::string target_;  // the file replaced: path_, or the file a link at path_ points to
    std::map<std::string, Value> values_;
    std::map<std::string, Value> reserved_;  // made ahead for keys not yet set; never read or written
    size_t fileBytes_ = 0;                   // the size the file would have, roughly, from above
    bool dirty_ = false;
    bool retry_ = false;  // the last write failed
    bool memoryOnly_ = false;
    bool cannotWrite_ = false;
    bool inBackground_ = false;
    std::unique_ptr<SettingsWriter> writer_;  // none for a memory-only store
    std::string snapshot_;                    // the file's text, built anew by each flush
    std::function<void(const std::string&, const Value&)> observer_;
};

}  // namespace engine
