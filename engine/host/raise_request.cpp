#include "engine/host/raise_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace engine {

namespace {
std::string requestPath(const std::string& folder) {
    return (std::filesystem::path(folder) / RaiseRequests::kFileName).string();
}
}  // namespace

RaiseRequests::RaiseRequests(std::string folder) : path_(requestPath(folder)) {
    // A request left from a copy that asked while none was looking is stale.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool RaiseRequests::takeRequest() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return false;
    nextLook_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(kSecondsBetweenLooks));
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) return false;
    return std::filesystem::remove(path_, error);
}

bool RaiseRequests::ask(const std::string& folder, double waitSeconds) {
    const std::string path = requestPath(folder);
    {
        // Made as the data folder's other files are: never through a link
        // planted at its name, which would truncate whatever it points at.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        static const char kShow[] = "show\n";
        const bool written = ::write(fd, kShow, sizeof kShow - 1) == static_cast<ssize_t>(sizeof kShow - 1);
        ::close(fd);
        if (!written) return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    std::error_code error;
    while (std::chrono::steady_clock::now() < until) {
        if (!std::filesystem::exists(path, error)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Nobody took it: take it back, so a later start of a window does not
    // jump for a request that is old.
    std::filesystem::remove(path, error);
    return false;
}

}  // namespace engine
