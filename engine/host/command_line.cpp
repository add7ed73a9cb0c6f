// The command line and the input script of the desktop runtime.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/host/application.h"
#include "engine/host/input_script.h"

namespace engine {

namespace {

template <class T>
bool parseInteger(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, end, out);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool splitKeyValue(const std::string& text, std::string& key, std::string& value) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, RuntimeOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] != nullptr ? argv[i] : "";
        auto value = [&](std::string& out) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto bad = [&](const std::string& v, const char* expected) {
            error = "bad value for " + arg + ": \"" + v + "\" (" + expected + ")";
            return false;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--dump-settings") {
            o.dumpSettings = true;
        } else if (arg == "--no-java") {
            o.noJava = true;
        } else if (arg == "--data-dir" || arg == "--assets" || arg == "--input" || arg == "--trace" ||
                   arg == "--ad-configure-url" || arg == "--ad-url" || arg == "--ca-bundle") {
            if (!value(v)) return false;
            if (v.empty()) return bad(v, "not empty");
            if (arg == "--data-dir") o.dataDir = v;
            if (arg == "--assets") o.assetsDir = v;
            if (arg == "--input") o.inputFile = v;
            if (arg == "--trace") o.traceFile = v;
            if (arg == "--ad-configure-url") o.adConfigureUrl = v;
            if (arg == "--ad-url") o.adUrl = v;
            if (arg == "--ca-bundle") o.caBundle = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            if (!parseInteger(v, o.seed)) return bad(v, "a whole number from 0 to 4294967295");
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!parseInteger(v, o.frames) || o.frames < 0) return bad(v, "a whole number, 0 or more");
        } else if (arg == "--frame-size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseInteger(v.substr(0, x), w) || !parseInteger(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384) {
                return bad(v, "WxH in pixels, for example 640x1136");
            }
            o.frameSize = Size(static_cast<float>(w), static_cast<float>(h));
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            int64_t frame = 0;
            if (colon == std::string::npos || !parseInteger(v.substr(0, colon), frame) || frame < 0 ||
                colon + 1 >= v.size()) {
                return bad(v, "FRAME:FILE");
            }
            o.screenshots.emplace_back(frame, v.substr(colon + 1));
        } else if (arg == "--set-int" || arg == "--set-bool" || arg == "--set-string") {
            if (!value(v)) return false;
            std::string key, val;
            if (!splitKeyValue(v, key, val)) return bad(v, "KEY=VALUE");
            if (arg == "--set-int") {
                int32_t n = 0;
                if (!parseInteger(val, n)) return bad(v, "KEY=V with V a 32-bit whole number");
                o.setInts.emplace_back(key, val);
            } else if (arg == "--set-bool") {
                if (val != "true" && val != "false") return bad(v, "KEY=true or KEY=false");
                o.setBools.emplace_back(key, val);
            } else {
                o.setStrings.emplace_back(key, val);
            }
        } else {
            error = "unknown argument: " + arg;
            return false;
        }
    }
    return true;
}

bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const char* why) {
            error = "input line " + std::to_string(number) + " \"" + line + "\": " + why;
            return false;
        };
        ScriptEvent e;
        if (!parseInteger(w[0], e.frame) || e.frame < 0) return fail("the frame is not a whole number, 0 or more");
        if (w.size() < 2) return fail("no event");
        const std::string& kind = w[1];
        if (kind == "back") {
            if (w.size() != 2) return fail("back takes nothing more");
            e.kind = ScriptEvent::Kind::Back;
            events.push_back(e);
        } else if (kind == "tap") {
            if (w.size() != 4 || !parseFloat(w[2], e.location.x) || !parseFloat(w[3], e.location.y)) {
                return fail("expected FRAME tap X Y");
            }
            e.kind = ScriptEvent::Kind::Down;
            events.push_back(e);
            ScriptEvent up = e;
            up.kind = ScriptEvent::Kind::Up;
            up.frame = e.frame + 1;
            events.push_back(up);
        } else if (kind == "down" || kind == "move" || kind == "up") {
            if (w.size() != 5 || !parseInteger(w[2], e.id) || !parseFloat(w[3], e.location.x) ||
                !parseFloat(w[4], e.location.y)) {
                return fail("expected FRAME down|move|up ID X Y");
            }
            e.kind = kind == "down" ? ScriptEvent::Kind::Down
                                    : (kind == "move" ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Up);
            events.push_back(e);
        } else {
            return fail("unknown event (tap, down, move, up or back)");
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace engine
