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
      logKey_("settings-writer:" + path_),
      worker_([this](const std::string& contents) { return replace(contents); }) {
    temporary_.reserve(temporaryPrefix_.size() + 6);  // the six letters of createExclusiveFile
}

SettingsWriter::~SettingsWriter() = default;

void SettingsWriter::submit(const std::string& contents) {
    worker_.submit([&contents](std::string& waiting, std::string* idle) {
        // The two buffers take turns (waiting, being written): room for
        // twice the file in both, made here (the thread leaves the one it
        // writes from alone while it is not busy), lets them stop growing
        // after the first snapshot.
        const size_t room = std::max(2 * contents.size(), kBufferRoomBytes);
        if (waiting.capacity() < contents.size()) waiting.reserve(room);
        if (idle != nullptr && idle->capacity() < contents.size()) idle->reserve(room);
        waiting.assign(contents);
    });
}

void SettingsWriter::prepare() {
    worker_.prepare([](std::string& waiting, std::string* idle) {
        if (waiting.capacity() < kBufferRoomBytes) waiting.reserve(kBufferRoomBytes);
        if (idle != nullptr && idle->capacity() < kBufferRoomBytes) idle->reserve(kBufferRoomBytes);
    });
}

bool SettingsWriter::writeNow(const std::string& contents) {
    flush();  // the thread is idle from here on: the main thread is the only caller
    const bool ok = replace(contents);
    worker_.setLastOk(ok);
    return ok;
}

bool SettingsWriter::flush() {
    return worker_.flush();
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
