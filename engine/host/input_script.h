// The --input script: one event per line, "FRAME tap X Y", "FRAME down ID X Y",
// "FRAME move ID X Y", "FRAME up ID X Y", "FRAME back" (the back key pressed
// and released), "FRAME key down|up NAME" (a key or controller button by the
// name keyName gives it, in any case) or "FRAME focus lost|gained" (the
// window went to the background or came back), X and Y in design units.
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/input.h"

namespace engine {

/// One scripted event, delivered before the update of frame `frame`. Plain
/// values, any thread.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Back, KeyDown, KeyUp, FocusLost, FocusGained };
    int64_t frame = 0;
    Kind kind = Kind::Down;
    int id = 0;
    Vec2 location;
    KeyCode key = KeyCode::Unknown;  // of KeyDown and KeyUp
};

/// The latest frame a script, a screenshot or a node dump may name: some 19
/// days of play at 60 frames a second, far past any run a script drives. A
/// later one is a mistake that would make a headless run that never ends.
constexpr int64_t kMaxScriptFrame = 100000000;
/// The largest script readInputScript reads.
constexpr size_t kMaxInputScriptBytes = 16 * 1024 * 1024;

/// Parses the whole script into events ordered by frame (a tap becomes a
/// down before its frame and an up before the next). On a bad line returns
/// false with `error` naming the line. Any thread.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

/// Reads the script at `path` ("-": standard input) once, to its end, and
/// parses it as it reads; a pipe or a process substitution works like a
/// file. A script over kMaxInputScriptBytes, a folder or a file that cannot
/// be read is refused: false with `error` saying why. Main thread only.
bool readInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace engine
