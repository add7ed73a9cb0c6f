#include "engine/platform/platform_desktop.h"

#include <cctype>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/url_opener.h"

namespace engine {

DesktopPlatform::DesktopPlatform(std::string opener) : opener_(std::move(opener)) {}

DesktopPlatform::~DesktopPlatform() = default;

void DesktopPlatform::messageBox(const std::string& text, const std::string& title) {
    if (Engine* engine = Engine::instance()) {
        engine->trace().write("message", {Trace::quote(title), Trace::quote(text)});
    }
    boxes_.push(title, text);
}

bool DesktopPlatform::isOpenableUrl(const std::string& url) {
    std::string lower;
    for (char ch : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    size_t schemeLength = 0;
    if (lower.rfind("https://", 0) == 0) {
        schemeLength = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        schemeLength = 7;
    } else {
        return false;
    }
    if (url.size() <= schemeLength) return false;
    for (unsigned char ch : url) {
        if (ch < 0x21 || ch == 0x7f) return false;
    }
    return true;
}

bool DesktopPlatform::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log(LogLevel::Warning, "platform", "refused to open \"%s\": only http and https addresses open", url.c_str());
        return false;
    }
    if (Engine* engine = Engine::instance()) engine->trace().write("url", {Trace::quote(url)});
    if (opener_.empty()) return true;
    return handUrlToOpener(opener_, url);
}

std::string findEngineFont(const std::string& contentFont) {
    std::error_code ec;
    if (!contentFont.empty() && std::filesystem::is_regular_file(contentFont, ec)) return contentFont;
    for (const char* known :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}) {
        if (std::filesystem::is_regular_file(known, ec)) return known;
    }
    const std::filesystem::path root("/usr/share/fonts");
    if (std::filesystem::is_directory(root, ec)) {
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() == ".ttf") return it->path().string();
        }
    }
    logOnce("engine-font", LogLevel::Error, "platform", "no TTF font found; message boxes show no text");
    return std::string();
}

}  // namespace engine
