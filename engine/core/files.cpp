#include "engine/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string withSlash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    partial.reserve(path.size());
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && partial != "/") {
                if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < path.size()) partial += path[i];
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int createExclusiveFile(const std::string& prefix, std::string& created) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr size_t kLetterCount = sizeof kLetters - 1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[6] = {};
        if (::getentropy(noise, sizeof noise) != 0) {
            // No entropy to be had: a name from the clock and the attempt
            // still differs per try, and O_EXCL keeps it safe either way.
            const auto now =
                static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
            for (size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>((now >> (8 * i)) + attempt);
        }
        // The name is built in `created` itself, so a caller that keeps
        // passing the same string allocates only the first time.
        created.assign(prefix);
        for (const unsigned char n : noise) created += kLetters[n % kLetterCount];
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

ReadResult readRegularFile(const std::string& path, std::string& text, std::string& why, size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat st {};
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        result = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        result = ReadResult::Unreadable;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
        result = ReadResult::TooLarge;
    } else {
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
                if (text.size() > maxBytes) {
                    why = "larger than " + std::to_string(maxBytes) + " bytes";
                    result = ReadResult::TooLarge;
                    break;
                }
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                why = std::strerror(errno);
                result = ReadResult::Unreadable;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

std::vector<std::string> filesStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    const size_t slash = prefix.find_last_of('/');
    const std::string folder = folderOf(prefix);
    const std::string start = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, start.size(), start) != 0) continue;
        const std::string full = (slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1)) + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) found.push_back(full);
    }
    ::closedir(dir);
    return found;
}

Files::Files(std::string contentRoot, std::string writableDir)
    : contentRoot_(withSlash(std::move(contentRoot))), writableDir_(withSlash(std::move(writableDir))) {
    if (!makeDirectories(writableDir_)) {
        // Not a problem of its own: what would be written there (the
        // settings) says once what it means for the player.
        log(LogLevel::Info, "files", "cannot create the writable directory %s", writableDir_.c_str());
    }
}

std::string Files::fullPathForContent(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return contentRoot_ + path;
}

bool Files::exists(const std::string& fullPath) const {
    struct stat st {};
    return ::stat(fullPath.c_str(), &st) == 0;
}

std::vector<unsigned char> Files::readAll(const std::string& fullPath) const {
    const std::string text = readText(fullPath);
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string Files::readText(const std::string& fullPath) const {
    std::string text;
    std::string why;
    if (readRegularFile(fullPath, text, why, std::numeric_limits<size_t>::max()) != ReadResult::Read) text.clear();
    return text;
}

}  // namespace engine
