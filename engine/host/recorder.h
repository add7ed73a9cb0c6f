// Records what a player does: in a window as an input script that --input
// replays: the same lines ("FRAME tap X Y", "FRAME down|move|up ID X Y",
// "FRAME key down|up NAME", "FRAME focus lost|gained"), X and Y in design
// units, with a comment at the top naming what else the replay needs (seed,
// frame size, version) and one at the end naming the frame the window
// closed on; and a round as its run, kept in a file (RunKeeper).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/latest_worker.h"
#include "engine/core/settings_writer.h"
#include "engine/host/run_text.h"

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

/// Keeps one file holding a round's run: its text and a newline, replaced
/// whole (never half-written) each time a run is handed in. The run is
/// encoded and written on a thread of its own, woken once per run, so the
/// frame of a game over neither waits for the disk nor allocates. Runs
/// handed in while one is written wait; of those only the newest is kept,
/// since each replaces the file whole. Nothing is lost at exit: the
/// destructor writes what waits. A run whose text is empty (a build that
/// cannot compress) or longer than kMaxRunTextBytes is not kept. The
/// browser build, which has no threads, writes at once.
class RunKeeper {
public:
    /// Keeps its runs at `path`. Starts no thread until prepare or keep.
    explicit RunKeeper(std::string path);
    /// Writes the run still waiting, then ends the thread.
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    const std::string& path() const { return path_; }
    /// Makes room for a run of `events` events (copy, text and the file's
    /// buffers) and starts the thread now, so that a game over pays for
    /// neither. Safe to call again. Main thread.
    void prepare(size_t events);
    /// Hands over a copy of `run` and returns at once; with room prepared,
    /// without allocating. Main thread.
    void keep(const RoundRun& run);
    /// Waits until every run handed over so far is written. False when the
    /// last write failed (logged once for the file).
    bool flush();

private:
    bool write(const RoundRun& run);

    const std::string path_;
    SettingsWriter file_;  // written through from the keeper's own thread only
    RunEncoder encoder_;   // the keeper's thread only
    std::string line_;     // the text and its newline, the keeper's thread only
    // Last, so that it ends (writing what waits) before what write uses.
    LatestWorker<RoundRun> worker_;
};

}  // namespace engine
