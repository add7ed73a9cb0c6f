// Writes whole snapshots of one file on a thread of its own, so the frame
// that changed a setting does not wait for the disk. Every replacement is
// atomic: a temporary file beside the file (made anew, never through a
// link), flushed, renamed over it, the folder flushed; a crash leaves the
// old contents or the new, never a mix. Snapshots handed in while one is
// being written wait; of those only the newest is written, since each one
// is whole. Nothing is lost at exit: the destructor writes what waits.
// It needs threads: the browser build, which has none, writes in its frame.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class SettingsWriter {
public:
    /// Writes to `path`; its folder must exist. Starts no thread until the
    /// first snapshot.
    explicit SettingsWriter(std::string path);
    /// Writes the snapshot still waiting, then ends the thread.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    /// Hands over the file's next contents and returns at once. `contents`
    /// comes back holding an earlier buffer (its text unspecified), so a
    /// caller that keeps serialising into it reuses the same few buffers
    /// and allocates nothing once they are large enough. One thread at a
    /// time (the engine's main thread).
    void submit(std::string& contents);
    /// Waits until every snapshot handed in so far is on disk. False when
    /// the last replacement failed (it is logged once per path).
    bool flush();

private:
    void run();
    bool replace(const std::string& contents);

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::string waiting_;  // the newest snapshot not yet taken
    std::string writing_;  // the one on its way to disk
    bool hasWaiting_ = false;
    bool busy_ = false;
    bool stop_ = false;
    bool lastOk_ = true;
    std::thread thread_;
};

}  // namespace engine
