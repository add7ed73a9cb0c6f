#include "engine/core/settings_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kTag = "settings";

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

SettingsWriter::SettingsWriter(std::string path) : path_(std::move(path)) {}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SettingsWriter::submit(std::string& contents) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.swap(contents);
        hasWaiting_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool SettingsWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !hasWaiting_ && !busy_; });
    return lastOk_;
}

void SettingsWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasWaiting_ || stop_; });
        if (!hasWaiting_) return;  // stopping with nothing left
        writing_.swap(waiting_);
        hasWaiting_ = false;
        busy_ = true;
        lock.unlock();
        const bool ok = replace(writing_);
        lock.lock();
        busy_ = false;
        lastOk_ = ok;
        if (!hasWaiting_) idle_.notify_all();
    }
}

bool SettingsWriter::replace(const std::string& contents) {
    const std::string tmp = path_ + ".tmp";
    // A temporary left by a crash (or a link put there) is removed, never
    // followed: the file is made anew.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        logOnce("settings-writer:" + path_, LogLevel::Error, kTag, "cannot write %s: %s", tmp.c_str(),
                std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written || ::rename(tmp.c_str(), path_.c_str()) != 0) {
        logOnce("settings-writer:" + path_, LogLevel::Error, kTag, "cannot replace %s: %s", path_.c_str(),
                std::strerror(written ? errno : writeErrno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename lives in the folder: flush it too.
    const int dirFd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
