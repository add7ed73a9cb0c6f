// Content root and data folder lookup.
#include "engine/host/content_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

namespace {

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string besideExecutable(const std::string& path) {
    if (path.empty()) return std::string();
    std::filesystem::path p(path);
    if (p.is_absolute()) return p.lexically_normal().string();
    const std::string dir = executableDir();
    if (dir.empty()) return std::string();
    return (std::filesystem::path(dir) / p).lexically_normal().string();
}

std::string findContentRoot(const std::string& given, const std::string& installed) {
    if (!given.empty()) return given;
    std::error_code ec;
    for (const std::string& rel : {installed, std::string("assets"), std::string("../assets")}) {
        const std::string p = besideExecutable(rel);
        if (!p.empty() && std::filesystem::is_directory(p, ec)) return p;
    }
#ifdef TARVO_SOURCE_ASSETS
    return TARVO_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    // No usable $HOME (a service, `env -i`): the home the system knows.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return std::string();
}

std::string defaultDataDir(const std::string& name) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + name;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share/" + name;
}

}  // namespace engine
