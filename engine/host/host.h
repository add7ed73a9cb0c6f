// The host: what runs the frames of one mode. The window host, the headless
// host and the browser host (web_host.h, which calls the same frame from the
// page's animation-frame callback) implement it, so a frame never blocks and
// never loops.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/geometry.h"
#include "engine/host/application.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Whether the build can run threads beside the main one: a browser build
// without them cannot, whichever host runs it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kBuildHasThreads = false;
#else
inline constexpr bool kBuildHasThreads = true;
#endif

class Engine;

/// The game as a host drives it; the runtime implements it. Main thread only.
class HostedGame {
public:
    virtual Engine& engine() = 0;
    /// Advances the game one step of exactly 1/60 s: the scripted input due
    /// on it, the engine's frame, the screenshots asked for it.
    virtual void stepGame() = 0;
    /// Draws the current scene into the renderer's current target, placed
    /// `stepFraction` of the way from the step before the last to the last
    /// (1: the last step's picture exactly); returns the number of draw calls.
    virtual int drawScene(float stepFraction) = 0;
    /// The application left or is coming back to the foreground; each call
    /// reaches the application, so a host asks inBackground() first.
    virtual bool inBackground() const = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    /// A game controller the player had was unplugged: the application
    /// hears of it at once (a round stops as for a lost focus).
    virtual void controllerLost() = 0;
    /// How many frames a run without --frames lasts: until its last scripted
    /// input and screenshot are done, at least one.
    virtual int64_t framesAskedFor() const = 0;
    /// True when the run cannot go on (its trace or recording cannot be
    /// written): every host ends its run after the frame in progress.
    virtual bool mustEnd() const = 0;

protected:
    ~HostedGame() = default;
};

/// One mode of running: where the frames are drawn, where outside input
/// comes from, and what paces them. Main thread only.
class Host {
public:
    virtual ~Host() = default;

    /// The SDL subsystems to start (SDL_INIT_... flags).
    virtual uint32_t sdlSubsystems() const = 0;
    /// True when sound goes to the silent driver whatever devices exist.
    virtual bool silentAudio() const = 0;
    /// The program links are handed to; empty: none (they are still traced).
    virtual std::string linkOpener() const = 0;
    /// True when a run cannot go on without the drawing target: a window
    /// that cannot open ends the run with status 1.
    virtual bool needsDisplay() const { return false; }
    /// Why this host cannot run here, known before SDL starts (a window
    /// without any display named); empty when nothing is known against it.
    virtual std::string displayProblem() const { return std::string(); }
    /// False where the run has only its main thread (the browser, whose
    /// bench steps headless in the page): the engine then writes the
    /// settings file in the frame that flushes.
    virtual bool hasThreads() const { return kBuildHasThreads; }
    /// The frame in pixels when the command line gives none.
    virtual Size defaultFrameSize(const AppInfo& info) const = 0;

    /// Makes the drawing target, `frame` pixels, once, at launch. Returns
    /// the renderer (owned by the host), or null, logged, when nothing can
    /// draw; the game then runs on without pictures.
    virtual SDL_Renderer* open(Size frame, const ContextAttributes& attributes, const std::string& title) = 0;
    /// The application's own title, once it launched.
    virtual void setTitle(const std::string& title) = 0;

    /// One frame: the host's outside input, the game steps that are due
    /// (none, one or a few), then the picture presented.
    virtual void frame(HostedGame& game) = 0;
    /// One frame that runs exactly one game step whatever the clock says, for
    /// callers that step the game themselves (tests, benchmarks): the host's
    /// outside input, the step, the picture. In the background it waits for
    /// events as frame() does and runs no step.
    virtual void stepOnce(HostedGame& game) { frame(game); }
    /// Calls frame() until `frames` game steps are done (< 0: until the host's
    /// own end: a closed window, or the frames the run asks for headless);
    /// returns the exit status.
    virtual int run(HostedGame& game, int64_t frames) = 0;
    /// Draws the current scene at frame size and reads it into `shot`
    /// (RGBA32, frame size). False on failure, with SDL's error set.
    virtual bool capture(HostedGame& game, SDL_Surface* shot) = 0;
};

}  // namespace engine
