// One game per data folder: a lock on the folder itself, held for the life
// of the process; it needs no new file, so a folder the game cannot write in
// still locks, and removing a file in it lets no second copy in. The operating system lets go of it when the process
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
    /// or the folder cannot be opened to lock; `error` then says which, in
    /// one line.
    static std::unique_ptr<InstanceLock> acquire(const std::string& folder, std::string& error);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// The lock file's name inside the folder (locked too where it can be
    /// made, for older versions that lock only it).
    static constexpr const char* kFileName = "instance.lock";

private:
    InstanceLock(int folderFd, int fileFd) : folderFd_(folderFd), fileFd_(fileFd) {}
    int folderFd_;
    int fileFd_;  // -1: no lock file could be opened
};

}  // namespace engine
