// Records what a player does in a window as an input script that --input
// replays: the same lines ("FRAME tap X Y", "FRAME down|move|up ID X Y",
// "FRAME key down|up NAME", "FRAME focus lost|gained"), X and Y in design
// units, with a comment at the top naming what else the replay needs (seed,
// frame size, version) and one at the end naming the frame the window
// closed on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/input.h"

namespace engine {

/// Writes one script file. Every event is stamped with the frame whose step
/// delivers it. Main thread only.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Starts the file at `path` with the comment line `header` (without
    /// "# "). False, logged, when it cannot be written; nothing is recorded then.
    bool open(const std::string& path, const std::string& header);
    bool isOpen() const { return file_ != nullptr; }
    /// True once a line could not be written (logged; recording stopped).
    bool failed() const { return failed_; }

    /// A touch as the engine receives it (id 0: the mouse).
    void touchDown(int64_t frame, int id, Vec2 at);
    void touchMove(int64_t frame, int id, Vec2 at);
    void touchUp(int64_t frame, int id, Vec2 at);
    /// A key or controller button pressed or released.
    void key(int64_t frame, KeyCode key, bool down);
    /// The window went to the background or came back.
    void focus(int64_t frame, bool gained);

    /// Writes what is held back and the last comment (`lastFrame`: the
    /// frames the run stepped), then closes. Also done, without the frame
    /// count, on destruction.
    void close(int64_t lastFrame = -1);

    /// A coordinate as the script writes it: the shortest text that reads
    /// back as the same float.
    static std::string number(float value);

private:
    struct Pending {
        int64_t frame;
        Vec2 at;
    };
    void flushPending();
    void line(const std::string& text);

    FILE* file_ = nullptr;
    bool failed_ = false;
    std::string path_;
    // A mouse press waits for its release: down on one frame and up on the
    // next at the same place is written as one tap.
    std::optional<Pending> pendingDown_;
};

}  // namespace engine
