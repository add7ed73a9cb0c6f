// What the game gives the engine: its facts (title, design size, font, data
// folder, default frame sizes) and its lifecycle hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/view.h"

namespace engine {

/// The drawing context the application asks for; a window host hands it to
/// the GL context, the headless host has none. Plain values, any thread.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

/// The facts of one game that the engine must not know by itself. Plain
/// values, any thread.
/// One line of the game's controls, as --help, the manual page and the
/// README show them: what it does, then the keys, the controller's buttons
/// and the pointer (mouse or touch) that do it; "-" where none does.
struct ControlRow {
    std::string action, keys, pad, pointer;
};

struct AppInfo {
    /// The window's title until the application sets the view's own.
    std::string title;
    /// Short name: the data folder's name under $XDG_DATA_HOME (or
    /// ~/.local/share) and the command's name in its messages.
    std::string name;
    /// The desktop entry's id (reverse DNS): the window's class on X11 and
    /// its app id on Wayland; empty leaves SDL's default.
    std::string appId;
    /// The game's version: what --version prints and recordings name; may
    /// be empty.
    std::string version;
    /// Where an installed copy keeps its content root, relative to the folder
    /// of the executable (for example "../share/NAME/assets"); empty for a
    /// game that is never installed.
    std::string installedContentRoot;
    /// The game's controls, one row each; --help ends with them.
    std::vector<ControlRow> controls;
    /// Content path of the font the engine's own texts use (message boxes);
    /// a system font stands in when it is missing.
    std::string fontFile;
    /// A content path every content root of the game holds: an --assets
    /// folder without it is a bad argument. Empty: any folder will do.
    std::string contentMarker;
    /// Whether `key` is one the game keeps: --set-... of any other key is a
    /// bad argument. Empty: every key is taken.
    std::function<bool(const std::string& key)> isSettingKey;
    /// The design resolution scenes lay out in, set before launch.
    Size designSize;
    FitPolicy fitPolicy = FitPolicy::FixedHeight;
    /// The frame in pixels when the command line gives none.
    Size headlessFrameSize;
    Size windowFrameSize;
};

struct RuntimeOptions;
class RunKeeper;
/// Everything the command line says (engine/host/command_line.h), by the
/// name the game's entry point knows it by.
using CommandLineOptions = RuntimeOptions;

/// What the command line told the game, handed to its application at
/// launch. Plain values and three functions, main thread only.
struct LaunchFacts {
    bool autoplay = false;        ///< --autoplay: the game plays itself
    uint32_t seed = 5489u;        ///< --seed
    bool noJava = false;          ///< --no-java: the platform part stays off
    std::string adConfigureUrl;   ///< --ad-configure-url; empty: the game's own
    std::string adUrl;            ///< --ad-url; empty: the game's own
    std::string watchRun;         ///< --watch: the run to play back (its text); empty: none
    std::string recordRoundFile;  ///< --record-round: where each round's run is kept; empty: nowhere
    /// Calls `listener(frame)` once every step, among the engine's queued
    /// work at the start of the frame; one per `owner`, set again replaces
    /// it. Empty outside a running engine; a call after the engine is gone
    /// does nothing.
    std::function<void(const void* owner, std::function<void(int64_t frame)> listener)> setStepListener;
    std::function<bool(const void* owner)> hasStepListener;
    /// The keeper of the run file at `folder` followed by `name`
    /// (engine/host/recorder.h), made on the first ask and kept until the
    /// runtime ends, which writes what waits. Asking again builds no path.
    /// Null outside a running runtime, or for an empty path.
    std::function<RunKeeper*(std::string_view folder, std::string_view name)> runKeeper;
};

/// The base class the game derives from. The runtime calls every method on
/// the main thread.
class Application {
public:
    virtual ~Application();

    /// Handed by the runtime just before applicationDidFinishLaunching; the
    /// application is the launched one from then until it is destroyed or
    /// another is launched.
    void setLaunchFacts(LaunchFacts facts);
    const LaunchFacts& launchFacts() const { return launch_; }
    /// The application launched last and still alive, or null.
    static const Application* launched();

    /// The game's facts; asked before the engine starts.
    virtual AppInfo info() const = 0;
    /// Asked before the view is created.
    virtual void initContextAttributes(ContextAttributes& attributes) { (void)attributes; }
    /// The engine is ready: set the design resolution and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The first picture is up (headless: the first frame has run), just
    /// before the second frame: the moment to start, alongside the game,
    /// what takes long and is not needed to draw the first scene.
    virtual void applicationDidShowFirstFrame() {}
    /// The app left the foreground (a window lost focus or was minimised).
    virtual void applicationDidEnterBackground() {}
    /// The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() {}
    /// A game controller was unplugged while the app ran.
    virtual void applicationLostController() {}

private:
    LaunchFacts launch_;
};

}  // namespace engine
