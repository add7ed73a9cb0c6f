#include "engine/core/engine.h"

#include "engine/core/action_manager.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/settings_store.h"

namespace engine {
namespace {

std::string encodeSetting(const SettingsStore::Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    return Trace::quote(std::get<std::string>(value));
}

}  // namespace

Engine::Engine(const EngineConfig& config)
    : frameTime_(config.frameTime > 0.0f ? config.frameTime : 1.0f / 60.0f), random_(config.seed) {
    if (instance_ != nullptr) log(LogLevel::Error, "engine", "a second engine was made while one exists");
    instance_ = this;
    scheduler_ = new Scheduler();
    scheduler_->reserveForScreens();
    actionManager_ = new ActionManager();
    actionManager_->reserveForScreens();
    ActionManager* manager = actionManager_;
    scheduler_->scheduleUpdate(actionManager_, Scheduler::kActionManagerPriority, false,
                               [manager](float dt) { manager->update(dt); });
    settings_ = std::make_unique<SettingsStore>(config.settingsPath);
    // The end-of-frame write goes to the disk beside the game, not in its
    // frame: a game over that stores the best score costs no fsync.
    if (config.settingsInBackground) settings_->writeInBackground();
    settings_->setWriteObserver([this](const std::string& key, const SettingsStore::Value& value) {
        if (trace_.enabled()) trace_.write("set", {key, encodeSetting(value)});
    });
    trace_.setFrame(0);  // launch work counts as frame 0
}

Engine::~Engine() {
    endScenes();
    AutoreleasePool::drain();
    settings_->flush();  // the writes of the last frame, or of the shutdown
    scheduler_->unscheduleUpdate(actionManager_);
    actionManager_->release();
    scheduler_->release();
    if (instance_ == this) instance_ = nullptr;
}

Engine* Engine::instance_ = nullptr;

// --- scenes ---------------------------------------------------------------------

void Engine::setRunning(Scene* scene) {
    running_ = scene;
    shownSince_ = frame_;
    input_.setRoot(scene);
}

void Engine::runWithScene(Scene* scene) {
    if (scene == nullptr) {
        log(LogLevel::Warning, "engine", "runWithScene(null) ignored");
        return;
    }
    if (running_ != nullptr) {
        log(LogLevel::Warning, "engine", "runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    scene->retain();
    setRunning(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Engine::replaceScene(Scene* scene) {
    replaceSceneFade(scene, -1.0f, Color3B::black());
}

void Engine::replaceSceneFade(Scene* scene, float duration, Color3B colour) {
    if (scene == nullptr) {
        log(LogLevel::Warning, "engine", "replaceScene(null) ignored");
        return;
    }
    // The latest request wins; an earlier one that never ran is dropped.
    scene->retain();
    if (pending_ != nullptr) pending_->release();
    pending_ = scene;
    pendingFade_ = duration;
    pendingColour_ = colour;
}

void Engine::finishTransition() {
    FadeTransition* fade = transition_;
    transition_ = nullptr;
    Scene* in = fade->getInScene();
    in->retain();
    setRunning(in);
    fade->onExit();
    fade->release();  // the running reference; the fade lets go of both scenes
    in->onEnterTransitionDidFinish();
}

void Engine::applyPendingScene() {
    if (pending_ == nullptr) return;
    Scene* next = pending_;
    pending_ = nullptr;
    if (transition_ != nullptr) {
        // A new change during a fade: finish the running fade first.
        transition_->finishNow();
        finishTransition();
    }
    Scene* old = running_;
    if (next == old) {
        log(LogLevel::Warning, "engine", "replacing the running scene with itself ignored");
        next->release();
        return;
    }
    if (old == nullptr) {
        setRunning(next);  // takes the pending reference
        next->onEnter();
        next->onEnterTransitionDidFinish();
        return;
    }
    if (pendingFade_ < 0.0f) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        setRunning(nullptr);
        old->release();
        setRunning(next);
        next->onEnter();
        next->onEnterTransitionDidFinish();
        return;
    }
    FadeTransition* fade = FadeTransition::create(pendingFade_, next, old, pendingColour_);
    next->release();  // the fade holds it now (or it failed and is dropped)
    if (fade == nullptr) {
        log(LogLevel::Error, "engine", "could not make the fade; the scene stays");
        return;
    }
    fade->retain();
    old->onExitTransitionDidStart();
    transition_ = fade;
    setRunning(fade);
    old->release();  // the fade holds it until it ends
    fade->onEnter();
}

void Engine::endScenes() {
    if (pending_ != nullptr) {
        pending_->release();
        pending_ = nullptr;
    }
    if (transition_ != nullptr) {
        FadeTransition* fade = transition_;
        transition_ = nullptr;
        Scene* shown = fade->hasSwitched() ? fade->getInScene() : fade->getOutScene();
        if (shown != nullptr && shown->isInScene()) {
            shown->onExit();
            shown->cleanup();
        }
        fade->onExit();
        running_ = nullptr;
        input_.setRoot(nullptr);
        fade->release();
        return;
    }
    if (running_ != nullptr) {
        Scene* old = running_;
        setRunning(nullptr);
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
}

// --- frame loop -------------------------------------------------------------------

void Engine::postToMainThread(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(workMutex_);
    work_.push_back(std::move(work));
}

void Engine::runQueuedWork() {
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        if (work_.empty()) return;
        workScratch_.swap(work_);
    }
    // Work posted while this runs waits for the next frame.
    for (auto& work : workScratch_) work();
    workScratch_.clear();
}

void Engine::stepFrame() {
    trace_.setFrame(frame_);
    applyPendingScene();
    runQueuedWork();
    input_.deliverQueued();
    if (!loopStopped_) {
        scheduler_->update(frameTime_);
        // The fade advances after the frame's callbacks, so a change asked
        // for in this frame's callbacks starts on the next frame.
        if (transition_ != nullptr) {
            const bool wasSwitched = transition_->hasSwitched();
            const bool ended = transition_->advance(frameTime_);
            if (transition_->hasSwitched() != wasSwitched) shownSince_ = frame_;
            if (ended) finishTransition();
        }
        if (drawEveryFrame_ && renderer_ != nullptr) drawScene(*renderer_);
    }
    AutoreleasePool::drain();
    // Every settings write of this frame reaches the disk together, so a
    // crash never splits what one frame did (coins taken, hero granted).
    settings_->flush();
    ++frame_;
    trace_.setFrame(frame_);  // work between frames belongs to the next one
}

void Engine::drawScene(Renderer& renderer, float stepFraction) {
    // Between steps only once a step has run, and not across a change of
    // the scene shown: what was before it belongs to another picture.
    const bool between = frame_ > 0 && stepFraction < 1.0f && shownSince_ != frame_ - 1;
    drawPhase_.step = frame_ > 0 ? frame_ - 1 : 0;
    drawPhase_.fraction = between ? (stepFraction > 0.0f ? stepFraction : 0.0f) : 1.0f;
    if (running_ != nullptr) running_->visit(renderer, Affine::identity(), 255, false);
    if (focusMenu_ != nullptr) focusMenu_->drawHighlight(renderer);
    if (overlayDrawer_) overlayDrawer_(renderer);
    drawPhase_ = DrawPhase();
}

}  // namespace engine
