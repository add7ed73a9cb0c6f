// The desktop opens an address with its opener program (xdg-open).
#include "engine/platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

bool handUrlToOpener(const std::string& opener, const std::string& url) {
    // An argument vector, never a shell: the address arrives as one literal
    // argument whatever characters it holds.
    std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log(LogLevel::Error, "platform", "cannot run \"%s\": %s", opener.c_str(), std::strerror(rc));
        return false;
    }
    // Reaped in the background so the frame loop never waits for it.
    std::thread([pid]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
