// The data folder's lock over flock(2) on a file of its own, never on the
// settings file: the store replaces that file on every write.
#include "engine/host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + kFileName;
    // No links followed: the lock file is ours, not something put in its place.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot lock the data folder \"" + folder + "\": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "another copy of the game is running on the data folder \"" + folder + "\""
                                   : "cannot lock the data folder \"" + folder + "\": " + std::strerror(why);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() {
    ::close(fd_);  // closing lets go of the lock
}

}  // namespace engine
