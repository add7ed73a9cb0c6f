// The --input script: parsed from text, read from a file or standard input.
#include "engine/host/input_script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/host/number_text.h"

namespace engine {

namespace {

constexpr size_t kShownLine = 80;  // of a bad line, in its message
const char* const kFrameRange = "the frame is not a whole number from 0 to 100000000";
static_assert(kMaxScriptFrame == 100000000, "kFrameRange names the cap");

// `text` safe to print to a terminal: bytes outside printable ASCII (escape
// sequences, other control bytes, stray high bytes) shown as \xNN, and a
// backslash as \\, so the message reads back as the bytes it names.
std::string shownBytes(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Parses one line into `events`; false with `error` naming the line.
bool parseLine(std::string line, int number, std::vector<ScriptEvent>& events, std::string& error) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') return true;
    auto fail = [&](const char* why) {
        const std::string shown =
            line.size() > kShownLine ? shownBytes(line.substr(0, kShownLine)) + "..." : shownBytes(line);
        error = "input line " + std::to_string(number) + " \"" + shown + "\": " + why;
        return false;
    };
    ScriptEvent e;
    if (!parseInteger(w[0], e.frame) || e.frame < 0 || e.frame > kMaxScriptFrame) {
        return fail(kFrameRange);
    }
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
    } else if (kind == "key") {
        if (w.size() != 4 || (w[2] != "down" && w[2] != "up")) return fail("expected FRAME key down|up NAME");
        e.key = keyNamed(w[3]);
        if (e.key == KeyCode::Unknown) return fail("no key of that name (for example back, space, left, a, pad-a)");
        e.kind = w[2] == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        events.push_back(e);
    } else if (kind == "focus") {
        if (w.size() != 3 || (w[2] != "lost" && w[2] != "gained")) return fail("expected FRAME focus lost|gained");
        e.kind = w[2] == "lost" ? ScriptEvent::Kind::FocusLost : ScriptEvent::Kind::FocusGained;
        events.push_back(e);
    } else {
        return fail("unknown event (tap, down, move, up, back, key or focus)");
    }
    return true;
}

void sortByFrame(std::vector<ScriptEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

}  // namespace

bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (!parseLine(line, ++number, events, error)) return false;
    }
    sortByFrame(events);
    return true;
}

bool readInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    events.clear();
    const bool standardInput = path == "-";
    FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    // Read as a stream, a line at a time, up to the cap: the text is never
    // held whole.
    bool ok = true;
    size_t total = 0;
    int number = 0;
    std::string line;
    char buffer[4096];
    size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        total += n;
        if (total > kMaxInputScriptBytes) {
            error = "\"" + path + "\" is larger than " + std::to_string(kMaxInputScriptBytes) + " bytes";
            ok = false;
            break;
        }
        for (size_t i = 0; ok && i < n; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            ok = parseLine(line, ++number, events, error);
            line.clear();
        }
    }
    if (ok && std::ferror(f) != 0) {
        error = "cannot read \"" + path + "\"";
        ok = false;
    }
    if (ok && !line.empty()) ok = parseLine(line, ++number, events, error);
    if (standardInput) {
        std::clearerr(stdin);  // a later read (a second run in one process) starts afresh
    } else {
        std::fclose(f);
    }
    if (!ok) {
        events.clear();
        return false;
    }
    sortByFrame(events);
    return true;
}

}  // namespace engine
