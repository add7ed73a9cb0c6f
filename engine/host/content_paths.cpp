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

std::string findContentRoot(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    const std::string dir = executableDir();
    if (!dir.empty()) {
        for (const char* rel : {"/assets", "/../assets"}) {
            std::filesystem::path p = std::filesystem::path(dir + rel).lexically_normal();
            if (std::filesystem::is_directory(p, ec)) return p.string();
        }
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
