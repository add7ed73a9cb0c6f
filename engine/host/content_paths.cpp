// Content root and data folder lookup.
#include "engine/host/content_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

std::string defaultDataDir(const std::string& name) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + name;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/" + name;
    return "." + name;
}

}  // namespace engine
