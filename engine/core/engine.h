// The engine: the single owner of the frame loop, the running scene and its
// replacement, the main scheduler and action manager, input, the view, the
// settings store, random numbers and the trace. Media services (textures,
// sprite frames, audio, files, platform) are owned by the runtime that boots
// the engine and reached through it. One engine exists at a time.
// Main thread only, except postToMainThread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/core/view.h"

namespace engine {

class ActionManager;
class Audio;
class FadeTransition;
class Menu;
class Files;
class Platform;
class Renderer;
class Scene;
class Scheduler;
class SettingsStore;
class SpriteFrameCache;
class TextureCache;

struct EngineConfig {
    std::string settingsPath;  // empty: settings live in memory only
    uint32_t seed = 5489u;
    float frameTime = 1.0f / 60.0f;
    // The settings file written on a thread of its own (see
    // SettingsStore::writeInBackground); off where the host has no threads.
    bool settingsInBackground = true;
};

/// Media services; any may be null (core tests run without them).
struct EngineServices {
    TextureCache* textures = nullptr;
    SpriteFrameCache* frames = nullptr;
    Audio* audio = nullptr;
    Files* files = nullptr;
    Platform* platform = nullptr;
};

class Engine {
public:
    explicit Engine(const EngineConfig& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process, or null when none exists. Inline: nodes
    /// ask it on every change of their transform.
    static Engine* instance() { return instance_; }

    // --- scenes --------------------------------------------------------------
    /// Runs the first scene: it enters and its entering transition finishes
    /// at once, before the next frame's update.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame: the old
    /// scene exits and is cleaned up, the new one enters and finishes its
    /// entering transition at once.
    void replaceScene(Scene* scene);
    /// Replaces the running scene through a fade of `duration` seconds via
    /// `colour`; while it runs, the running scene is the transition.
    void replaceSceneFade(Scene* scene, float duration, Color3B colour);
    /// The scene on screen: a transition while one runs, else the scene.
    Scene* getRunningScene() const { return running_; }
    /// The window size in design units.
    Size getWinSize() const { return view_.getVisibleSize(); }

    // --- frame loop ------------------------------------------------------------
    /// One frame: queued main-thread work, input, the main scheduler (action
    /// manager first, then per-frame hooks, then keyed callbacks), drawing
    /// when asked, then the autorelease pool is drained and the frame's
    /// settings writes are flushed to disk as one file replacement. Advances
    /// exactly the configured frame time (1/60 s).
    void stepFrame();
    /// Frames since the engine started; the current frame while one runs.
    uint64_t getFrameIndex() const { return frame_; }
    float getFrameTime() const { return frameTime_; }
    /// A stopped loop still delivers queued work but advances no time and
    /// draws nothing. Stopping or starting twice is harmless.
    void stopLoop() { loopStopped_ = true; }
    void startLoop() { loopStopped_ = false; }
    bool isLoopStopped() const { return loopStopped_; }

    /// Runs `work` on the main thread at the start of the next frame, in
    /// the order posted. Thread-safe.
    void postToMainThread(std::function<void()> work);

    // --- drawing ---------------------------------------------------------------
    /// The renderer frames are drawn into; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    /// Draws the running scene (and what is drawn over it) into `renderer`.
    /// `stepFraction` places the picture between the last two steps: node
    /// transforms that moved in the last step are blended from where they
    /// were before it (0) to where they are (1, the default: the last
    /// step's picture exactly). A jump (Node::markJump) or a change of the
    /// scene shown is drawn as it is.
    void drawScene(Renderer& renderer, float stepFraction = 1.0f);
    /// While drawScene runs: the last step and the fraction it is drawn at.
    struct DrawPhase {
        uint64_t step = 0;
        float fraction = 1.0f;
    };
    DrawPhase drawPhase() const { return drawPhase_; }
    /// Something drawn over the running scene every frame (message boxes).
    void setOverlayDrawer(std::function<void(Renderer&)> drawer) { overlayDrawer_ = std::move(drawer); }
    /// The menu whose focus highlight is drawn over the running scene (and
    /// under the overlay): the one that entered the screen last. Not owned;
    /// a menu clears it as it leaves.
    void setFocusMenu(Menu* menu) { focusMenu_ = menu; }
    Menu* focusMenu() const { return focusMenu_; }
    /// Whether stepFrame draws: off for headless runs, which draw only the
    /// frames a screenshot asks for (by calling drawScene themselves).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }

    // --- services --------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    InputDispatcher& input() { return input_; }
    View& view() { return view_; }
    SettingsStore& settings() { return *settings_; }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }

    void setServices(const EngineServices& services) { services_ = services; }
    TextureCache* textures() const { return services_.textures; }
    SpriteFrameCache* spriteFrames() const { return services_.frames; }
    Audio* audio() const { return services_.audio; }
    Files* files() const { return services_.files; }
    Platform* platform() const { return services_.platform; }

    /// Ends the running scene (exit and clean-up); used at shutdown.
    void endScenes();

private:
    static Engine* instance_;

    void applyPendingScene();
    void finishTransition();
    void setRunning(Scene* scene);
    void runQueuedWork();

    float frameTime_;
    uint64_t frame_ = 0;
    bool loopStopped_ = false;
    bool drawEveryFrame_ = false;
    uint64_t shownSince_ = 0;  // the step in which the scene on screen changed
    DrawPhase drawPhase_;

    Scene* running_ = nullptr;   // retained
    Scene* pending_ = nullptr;   // retained
    float pendingFade_ = -1.0f;  // < 0: plain replacement
    Color3B pendingColour_;
    FadeTransition* transition_ = nullptr;  // == running_ while a fade runs

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    InputDispatcher input_;
    View view_;
    std::unique_ptr<SettingsStore> settings_;
    Random random_;
    Trace trace_;
    Renderer* renderer_ = nullptr;
    std::function<void(Renderer&)> overlayDrawer_;
    Menu* focusMenu_ = nullptr;
    EngineServices services_;

    std::mutex workMutex_;
    std::vector<std::function<void()>> work_;
    std::vector<std::function<void()>> workScratch_;
};

}  // namespace engine
