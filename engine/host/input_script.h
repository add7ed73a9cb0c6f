// The --input script: one event per line, "FRAME tap X Y", "FRAME down ID X Y",
// "FRAME move ID X Y", "FRAME up ID X Y" or "FRAME back", X and Y in design
// units. Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

/// One scripted event, delivered before the update of frame `frame`. Plain
/// values, any thread.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Back };
    int64_t frame = 0;
    Kind kind = Kind::Down;
    int id = 0;
    Vec2 location;
};

/// The latest frame a script may name (some 500 years of play).
constexpr int64_t kMaxScriptFrame = 1000000000000;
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
