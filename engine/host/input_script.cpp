// The --input script: parsed from text, read from a file or standard input.
#include "engine/host/input_script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/host/number_text.h"

namespace engine {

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
        } else if (kind == "focus") {
            if (w.size() != 3 || (w[2] != "lost" && w[2] != "gained")) return fail("expected FRAME focus lost|gained");
            e.kind = w[2] == "lost" ? ScriptEvent::Kind::FocusLost : ScriptEvent::Kind::FocusGained;
            events.push_back(e);
        } else {
            return fail("unknown event (tap, down, move, up, back or focus)");
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool readInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    const bool standardInput = path == "-";
    FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    if (standardInput) {
        std::clearerr(stdin);  // a later read (a second run in one process) starts afresh
    } else {
        std::fclose(f);
    }
    if (failed) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    return parseInputScript(text, events, error);
}

}  // namespace engine
