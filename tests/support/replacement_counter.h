// Counts how often a file is replaced by a rename onto its name, through the
// kernel's notifications on its folder (inotify), so a test sees the writes
// that really reached the disk rather than asking the writer.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace test_support {

class ReplacementCounter {
public:
    explicit ReplacementCounter(const std::string& path) {
        const size_t slash = path.find_last_of('/');
        name_ = path.substr(slash + 1);
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Both halves of a rename: the kernel folds identical events that
        // follow each other, and the source's name keeps them apart.
        if (fd_ >= 0) ::inotify_add_watch(fd_, path.substr(0, slash).c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~ReplacementCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    bool ok() const { return fd_ >= 0; }
    /// Replacements since the last call (or since the counter was made).
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && name_ == event->name) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_ = -1;
    std::string name_;
};

}  // namespace test_support
