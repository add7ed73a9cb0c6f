// The runtime: boots the engine with its back ends under the host the
// options pick (a window, or headless), and the whole program around it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/host/application.h"
#include "engine/host/command_line.h"
#include "engine/host/instance_lock.h"

namespace engine {

class Host;
class RunKeeper;

/// Owns the engine, its host and every back end for one run. Tests make one
/// in process (headless) and step it frame by frame. Main thread only: the
/// thread that makes it is the engine's main thread.
class Runtime {
public:
    /// `app` gives the game's facts: the data folder's name, the design
    /// size, the default frame sizes, the window title and the font.
    Runtime(const RuntimeOptions& options, const AppInfo& app);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Engine& engine();
    /// The options with the defaults filled in (frame size, folders).
    const RuntimeOptions& options() const;
    /// The runtime of this process, or null when none exists. The game
    /// reads what it needs through its application's launch facts instead.
    static Runtime* current();

    /// Writes the --set-... values, asks the application for its context
    /// attributes, makes the host's drawing target and calls
    /// applicationDidFinishLaunching.
    bool launch(Application& app);
    /// Exactly one game step of 1/60 s, whatever the clock says: the host's
    /// outside input (a window's events), the step with its scripted input
    /// and screenshots, and the picture presented (a window). A window in
    /// the background waits for events instead and runs no step. run() is
    /// what paces a window by the clock.
    void step();
    void step(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    /// Launches `app` unless it is running, then lets the host run the frames
    /// until --frames is reached, the window is closed or (headless, without
    /// --frames) the input and screenshots are done, or SIGINT, SIGTERM,
    /// SIGHUP or SIGQUIT arrives, or the trace or the recording cannot be
    /// written; returns the exit status: 0, or 2 when a --screenshot or a
    /// --dump-nodes file was not saved (also one the run ended before), the
    /// trace or the recording could not be written, or the store refused a
    /// --set-... value (the run is then not played).
    int run(Application& app);
    /// Draws the current scene now and saves it as PNG (frame-size pixels).
    bool screenshot(const std::string& pngPath);
    /// Draws the current scene into the frame now, without saving it; returns
    /// the number of draw calls it took (the draw benchmark times this).
    int draw();
    /// Draw calls of the last frame drawn.
    int drawCallsLastFrame() const;
    /// Simulates the app leaving and re-entering the foreground.
    void enterBackground();
    void enterForeground();

    /// Calls `listener(frame)` once every step, among the engine's queued work
    /// at the start of frame `frame` (after a pending scene change, before
    /// input), also while the loop is stopped: how a part that keeps its own
    /// schedule outside the engine (the Java part's demo networks) follows
    /// engine time. One listener per `owner`; setting one again replaces it.
    /// An empty listener removes `owner`'s. A listener must not change the listeners.
    void setStepListener(const void* owner, std::function<void(int64_t frame)> listener);
    bool hasStepListener(const void* owner) const;
    /// The keeper of the run file at `folder` followed by `name`, made on
    /// the first ask; the runtime keeps it to its end. Null for an empty
    /// path.
    RunKeeper* runKeeper(std::string_view folder, std::string_view name);

    /// The settings as one JSON object on one line (--dump-settings).
    std::string settingsJson() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Holds the run's data folder against a second copy of the program: null,
/// after one line on standard error and with `status` 1, when another
/// process holds it or the folder cannot be opened to lock, and with
/// `status` 2 when there is no data folder at all (no --data-dir and no home
/// folder). Keep the lock until the run ends. Main thread only.
std::unique_ptr<InstanceLock> lockDataFolder(const RuntimeOptions& options, const AppInfo& app, int& status);

/// Runs `app` with options already read: boots a Runtime, runs it and
/// prints the settings when asked. Main thread only.
int runMain(const RuntimeOptions& options, Application& app);

/// The whole program: parses the command line (a bad argument: one line on
/// standard error naming it, status 2; --help and --version: the usage or
/// the version on standard output, status 0), locks the data folder, then
/// runs `app` as above. Main thread only.
int runMain(int argc, char** argv, Application& app);

/// Reads the command line for `app` as runMain does, printing what it
/// prints, and sets the log's threshold (information lines only with
/// --verbose). Returns true when the program should go on to run; otherwise
/// `status` is the exit status. Main thread only.
bool readCommandLine(int argc, char** argv, const AppInfo& app, RuntimeOptions& options, int& status);

}  // namespace engine
