// The base class the game derives from, and the runtime that boots the engine
// with its back ends (window or headless) and runs the frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/geometry.h"

namespace engine {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    virtual ~Application() = default;
    /// Asked before the view is created.
    virtual void initContextAttributes(ContextAttributes& attributes) { (void)attributes; }
    /// The engine is ready: set the design resolution and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app left the foreground (a window lost focus or was minimised).
    virtual void applicationDidEnterBackground() {}
    /// The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() {}
};

/// Everything the command line can say (see README for the syntax).
struct RuntimeOptions {
    bool headless = false;
    std::string dataDir;    // empty: $XDG_DATA_HOME/tarvoleap or ~/.local/share/tarvoleap
    std::string assetsDir;  // empty: found beside the executable or in the source tree
    uint32_t seed = 5489u;
    int64_t frames = -1;  // < 0: a window runs until closed; headless runs until the last input
                          // event and screenshot are done (at least one frame)
    Size frameSize;       // (0, 0): 640x1136 headless, 360x640 in a window
    std::string inputFile;
    std::vector<std::pair<int64_t, std::string>> screenshots;  // frame, PNG path
    std::vector<std::pair<std::string, std::string>> setInts, setBools, setStrings;
    std::string traceFile;
    bool dumpSettings = false;
    bool noJava = false;
    std::string adConfigureUrl;  // empty: the build setting
    std::string adUrl;           // empty: the build setting
    std::string caBundle;
};

/// Parses argv. On a bad argument returns false and sets `error` to a
/// one-line message naming it.
bool parseCommandLine(int argc, char** argv, RuntimeOptions& options, std::string& error);

/// Owns the engine and every back end for one run. Tests make one in
/// process (headless) and step it frame by frame.
class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Engine& engine();
    const RuntimeOptions& options() const;
    /// The runtime of this process, or null when none exists (the game and
    /// the Java bridge read the options through it).
    static Runtime* current();

    /// Writes the --set-... values, asks the application for its context
    /// attributes and calls applicationDidFinishLaunching.
    bool launch(Application& app);
    /// Advances one frame (headless: exactly 1/60 s), delivering input from
    /// the --input file and taking the screenshots asked for this frame.
    void step();
    void step(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    /// Runs until --frames is reached or the window is closed; returns the
    /// process exit status.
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

    /// The settings as one JSON object on one line (--dump-settings).
    std::string settingsJson() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The whole program: parses the command line, boots a Runtime, runs `app`.
/// Exit status 0 on a normal end, 2 on bad arguments.
int runMain(int argc, char** argv, Application& app);

}  // namespace engine
