// One game per data folder: a lock on a file in the folder, held for the
// life of the process. The operating system lets go of it when the process
// ends in any way, a crash or a kill included, so a stale lock never keeps
// the game from starting.
#pragma once

#include <memory>
#include <string>

namespace engine {

/// Holds the lock until destroyed. Main thread only.
class InstanceLock {
public:
    /// Locks `folder` (made if missing). Null when another process holds it
    /// or the lock cannot be taken; `error` then says which, in one line.
    static std::unique_ptr<InstanceLock> acquire(const std::string& folder, std::string& error);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// The lock file's name inside the folder.
    static constexpr const char* kFileName = "instance.lock";

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
