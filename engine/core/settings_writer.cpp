#include "engine/core/settings_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kTag = "settings";
// The least room each buffer is given, so a first run's small file, growing
// key by key, does not grow the buffers each time.
constexpr size_t kBufferRoomBytes = 4096;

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

}  // namespace

SettingsWriter::SettingsWriter(std::string path)
    : path_(std::move(path)),
      folder_(folderOf(path_)),
      temporaryPrefix_(path_ + ".tmp-"),
      logKey_("settings-writer:" + path_) {
    temporary_.reserve(temporaryPrefix_.size() + 6);  // the six letters of createExclusiveFile
}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SettingsWriter::submit(const std::string& contents) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The two buffers take turns (waiting, being written): room for
        // twice the file in both, made here (the thread leaves the one it
        // writes from alone while it is not busy), lets them stop growing
        // after the first snapshot.
        const size_t room = std::max(2 * contents.size(), kBufferRoomBytes);
        if (waiting_.capacity() < contents.size()) waiting_.reserve(room);
        if (!busy_ && writing_.capacity() < contents.size()) writing_.reserve(room);
        waiting_.assign(contents);
        hasWaiting_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void SettingsWriter::prepare() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.capacity() < kBufferRoomBytes) waiting_.reserve(kBufferRoomBytes);
    if (!busy_ && writing_.capacity() < kBufferRoomBytes) writing_.reserve(kBufferRoomBytes);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

bool SettingsWriter::writeNow(const std::string& contents) {
    flush();  // the thread is idle from here on: the main thread is the only caller
    const bool ok = replace(contents);
    std::lock_guard<std::mutex> lock(mutex_);
    lastOk_ = ok;
    return ok;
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
    int fd = createExclusiveFile(temporaryPrefix_, temporary_);
    if (fd < 0 && errno == ENOENT && makeDirectories(folder_)) fd = createExclusiveFile(temporaryPrefix_, temporary_);
    if (fd < 0) {
        logOnce(logKey_, LogLevel::Error, kTag, "cannot write beside %s: %s", path_.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        logOnce(logKey_, LogLevel::Error, kTag, "cannot replace %s: %s", path_.c_str(),
                std::strerror(written ? errno : writeErrno));
        ::unlink(temporary_.c_str());
        return false;
    }
    // The rename lives in the folder: flush it too.
    const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
