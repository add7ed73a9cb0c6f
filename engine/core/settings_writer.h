// Replaces one file with whole snapshots, either at once (writeNow) or on a
// thread of its own (submit), so that the frame that changed a setting need
// not wait for the disk. Every replacement is atomic: a temporary file
// beside the file (made anew under a name of its own, never through a
// link), flushed, renamed over it, the folder flushed; a crash leaves the
// old contents or the new, never a mix. A missing folder is made. Snapshots
// handed in while one is being written wait; of those only the newest is
// written, since each one is whole. Nothing is lost at exit: the destructor
// writes what waits. Once its buffers have grown, a write allocates nothing
// on either thread. The thread needs threads: the browser build, which has
// none, writes at once.
#pragma once

#include <string>

#include "engine/core/latest_worker.h"

namespace engine {

class SettingsWriter {
public:
    /// Writes to `path`. Starts no thread until the first submit.
    explicit SettingsWriter(std::string path);
    /// Writes the snapshot still waiting, then ends the thread.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    /// Hands over the file's next contents (copied into a buffer of the
    /// writer's own, which grows to the largest file and is then reused) and
    /// returns at once. One thread at a time (the engine's main thread).
    void submit(const std::string& contents);
    /// Makes the buffers' room and starts the thread now, so that the first
    /// submit (often mid-play) pays for neither. Safe to call again.
    void prepare();
    /// Replaces the file with `contents` on the calling thread, after what
    /// was submitted before. False when it failed (logged once per path).
    bool writeNow(const std::string& contents);
    /// Waits until every snapshot handed in so far is on disk. False when
    /// the last replacement failed (it is logged once per path).
    bool flush();

private:
    bool replace(const std::string& contents);

    const std::string path_;
    const std::string folder_;
    const std::string temporaryPrefix_;
    const std::string logKey_;
    std::string temporary_;  // the temporary's name, built anew for each write
    // Last, so that it ends (writing what waits) before what replace uses.
    LatestWorker<std::string> worker_;
};

}  // namespace engine
