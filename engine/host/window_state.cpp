// The window's remembered place as a small JSON file.
#include "engine/host/window_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/host/content_paths.h"

namespace engine {

std::string windowStatePath(const std::string& name) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + name + "/window.json";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config/" + name + "/window.json";
}

bool loadWindowState(const std::string& path, WindowState& state) {
    if (path.empty()) return false;
    std::ifstream in(path);
    if (!in) return false;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return false;
    WindowState s;
    auto number = [&j](const char* key, int& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return false;
        const long long v = it->get<long long>();
        if (v < -100000 || v > 100000) return false;
        out = static_cast<int>(v);
        return true;
    };
    auto flag = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    };
    if (!number("width", s.width) || !number("height", s.height) || s.width < 1 || s.height < 1) return false;
    s.hasPosition = number("x", s.x) && number("y", s.y);
    s.maximised = flag("maximised");
    s.fullscreen = flag("fullscreen");
    state = s;
    return true;
}

bool saveWindowState(const std::string& path, const WindowState& state) {
    if (path.empty()) return false;
    nlohmann::json j = {{"width", state.width},
                        {"height", state.height},
                        {"maximised", state.maximised},
                        {"fullscreen", state.fullscreen}};
    if (state.hasPosition) {
        j["x"] = state.x;
        j["y"] = state.y;
    }
    const std::string text = j.dump(2) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

Size fitInside(Size wanted, Size usable) {
    if (!(wanted.width > 0.0f) || !(wanted.height > 0.0f)) return Size(1.0f, 1.0f);
    float scale = 1.0f;
    if (usable.width > 0.0f) scale = std::min(scale, usable.width / wanted.width);
    if (usable.height > 0.0f) scale = std::min(scale, usable.height / wanted.height);
    return Size(std::max(1.0f, std::floor(wanted.width * scale)), std::max(1.0f, std::floor(wanted.height * scale)));
}

Size comfortableSize(Size design, Size usable, float share) {
    if (!(design.width > 0.0f) || !(design.height > 0.0f) || !(usable.height > 0.0f)) return design;
    const float height = std::floor(usable.height * share);
    return fitInside(Size(std::round(height * design.width / design.height), height), usable);
}

}  // namespace engine
