// The data folder's lock over flock(2), taken on the folder itself, so it
// needs no new file (a read-only or full folder still locks) and deleting a
// file cannot undo it; never on the settings file, which the store replaces
// on every write. The lock file older versions locked is locked too where it
// can be, so that a copy of either kind keeps the other out.
#include "engine/host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// Closes `fd` on every way out unless released.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string where = "the data folder \"" + folder + "\"";
    auto refuse = [&](int why) {
        error = why == EWOULDBLOCK ? "another copy of the game is running on " + where
                                   : "cannot lock " + where + ": " + std::strerror(why);
        return nullptr;
    };
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) return refuse(errno);
    if (::flock(dir.fd, LOCK_EX | LOCK_NB) != 0) return refuse(errno);

    // No links followed: the lock file is ours, not something put in its
    // place. One that cannot be made or opened (a read-only folder) is no
    // matter: the folder's lock is the one that counts.
    const std::string path = folder + "/" + kFileName;
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file.fd < 0) file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file.fd >= 0 && ::flock(file.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return refuse(EWOULDBLOCK);
    const int dirFd = dir.release();
    return std::unique_ptr<InstanceLock>(new InstanceLock(dirFd, file.release()));
}

InstanceLock::~InstanceLock() {
    // Closing lets go of the locks.
    if (fileFd_ >= 0) ::close(fileFd_);
    ::close(folderFd_);
}

}  // namespace engine
