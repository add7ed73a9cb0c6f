// A round as a run: recorded from the starting tap to the game over, and
// played back from one, frame for frame, by the same layer.
#include <limits>
#include <string>

#include "build_info.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/host/application.h"
#include "engine/host/recorder.h"
#include "game/Hero.h"
#include "game/Scene_MainGame.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/BuildHelpers.h"

namespace {

constexpr float kEndDelay = 1.0f;
constexpr int64_t kOverrun = 60;
constexpr int kHudZ = 1000;

}  // namespace

engine::Scene* Scene_MainGame::createWatchScene(const engine::RoundRun& watched, Playback kind) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    instance = nullptr;
    if (Scene_MainGame* layer = getInstance()) {
        layer->run = watched;
        layer->playbackKind = kind == Playback::Player ? Playback::Watch : kind;
    }
    if (Scene_MainGame* layer = createWithInstance()) scene->addChild(layer);
    return scene;
}

engine::Scene* Scene_MainGame::createSeededScene(uint32_t seed) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    instance = nullptr;
    if (Scene_MainGame* layer = getInstance()) {
        layer->hasRoundSeed = true;
        layer->roundSeed = seed;
    }
    if (Scene_MainGame* layer = createWithInstance()) scene->addChild(layer);
    return scene;
}

void Scene_MainGame::listenToFrames() {
    const engine::Application* app = engine::Application::launched();
    if (app == nullptr || !app->launchFacts().setStepListener || !isPlayback()) return;
    app->launchFacts().setStepListener(this, [this](int64_t frame) { onFrame(frame); });
}

// At the start of each frame, before its input: the run's actions land
// where the player's taps landed.
void Scene_MainGame::onFrame(int64_t frame) {
    if (!isPlayback() || isGameOver || liveFrame < 0) return;
    replaying = true;
    if (!isStarted) {
        if (frame - liveFrame >= run.readyFrames) {
            const engine::Size win = engine::Engine::instance()->getWinSize();
            doTouchBegan(engine::Vec2(win.width * 0.75f, win.height / 2.0f));
        }
    } else {
        const int64_t at = frame - startFrame;
        while (nextEvent < run.events.size() && run.events[nextEvent].frame <= at)
            applyAction(run.events[nextEvent++].action);
        // A round that ended otherwise than by a hit (a reward's new round
        // while paused), or one played back in another frame size that the
        // hero outlives, ends a second after the run does.
        if (at > run.lastFrame + kOverrun) {
            if (paused) resumeRound();
            gameOver();
        }
    }
    replaying = false;
}

void Scene_MainGame::seedRound() {
    engine::Engine& engine = *engine::Engine::instance();
    if (!isPlayback()) {
        // Each round starts its random numbers from a seed of its own, so the
        // run needs only that seed to deal the same music, shurikens and coins.
        run.seed = hasRoundSeed ? roundSeed
                                : static_cast<uint32_t>(engine.random().nextInt(0, std::numeric_limits<int>::max()));
        const engine::Size frame = engine.view().getFrameSize();
        run.version = build_info::kVersion;
        run.width = static_cast<int>(frame.width);
        run.height = static_cast<int>(frame.height);
    }
    engine.random().seed(run.seed);
}

void Scene_MainGame::beginRun() {
    startFrame = static_cast<int64_t>(engine::Engine::instance()->getFrameIndex());
    if (!isPlayback()) {
        run.readyFrames = liveFrame >= 0 ? startFrame - liveFrame : 0;
        run.events.clear();
    }
}

void Scene_MainGame::recordAction(engine::RunAction action) {
    if (isPlayback() || !isStarted || isGameOver || startFrame < 0) return;
    const int64_t frame = static_cast<int64_t>(engine::Engine::instance()->getFrameIndex()) - startFrame;
    run.events.push_back({frame, action});
}

void Scene_MainGame::applyAction(engine::RunAction action) {
    switch (action) {
        case engine::RunAction::Turn:
            if (hero != nullptr && !paused) hero->changeDirection();
            break;
        case engine::RunAction::Jump:
            if (hero != nullptr && !paused) hero->jump();
            break;
        case engine::RunAction::Pause:
            pauseRound();
            break;
        case engine::RunAction::Resume:
            resumeRound();
            break;
    }
}

void Scene_MainGame::finishRun(bool newBest) {
    engine::Engine& engine = *engine::Engine::instance();
    if (isPlayback()) {
        runFinished = true;
        scheduleOnce(
            [this](float) {
                if (playbackKind == Playback::Attract) {
                    leaveTo(&Scene_MainMenu::createScene);
                    return;
                }
                const engine::Size win = engine::Engine::instance()->getWinSize();
                lblPlaySeed = addALabelTTF(this, "Fonts/ERASDEMI.ttf", "Play this seed", 60,
                                           engine::Vec2(win.width / 2.0f, win.height / 2.0f), kHudZ,
                                           engine::Vec2(0.5f, 0.5f), engine::TextHAlignment::Center, 1.0f);
            },
            kEndDelay, "gameover");
        return;
    }
    if (startFrame < 0) return;
    run.lastFrame = static_cast<int64_t>(engine.getFrameIndex()) - startFrame;
    runFinished = true;
    // Handed to the keepers on the next frame (handOverRun): this one
    // already wakes the settings' writer, and the keepers write off the
    // main thread.
    runToKeep = true;
    runIsBest = newBest;
    runToKeepAfter = static_cast<int64_t>(engine.getFrameIndex());
}

void Scene_MainGame::handOverRun(bool now) {
    if (!runToKeep) return;
    if (!now && static_cast<int64_t>(engine::Engine::instance()->getFrameIndex()) <= runToKeepAfter) return;
    runToKeep = false;
    if (recordKeeper != nullptr) recordKeeper->keep(run);
    if (runIsBest && bestKeeper != nullptr) bestKeeper->keep(run);
}

void Scene_MainGame::prepareToKeepTheRun(engine::Engine& engine) {
    // A round's inputs stay within what a run's text can hold, so with this
    // room recording one never grows the list mid-round.
    run.events.reserve(engine::kMaxRunTextBytes);
    readyKeepers(engine, recordKeeper, bestKeeper);
}

void Scene_MainGame::readyKeepers(engine::Engine& engine, engine::RunKeeper*& record, engine::RunKeeper*& best) {
    record = best = nullptr;
    const engine::Application* app = engine::Application::launched();
    if (app == nullptr || !app->launchFacts().runKeeper) return;
    const engine::LaunchFacts& facts = app->launchFacts();
    record = facts.runKeeper(facts.recordRoundFile, {});
    // The best round is kept beside the settings (a run without a data
    // folder keeps nothing).
    if (engine.files() != nullptr && !engine.files()->getWritablePath().empty())
        best = facts.runKeeper(engine.files()->getWritablePath(), kBestRunFile);
    for (engine::RunKeeper* keeper : {record, best})
        if (keeper != nullptr) keeper->prepare(engine::kMaxRunTextBytes);
}

bool Scene_MainGame::waitUntilRunKept() {
    handOverRun(true);
    bool ok = true;
    for (engine::RunKeeper* keeper : {recordKeeper, bestKeeper})
        if (keeper != nullptr) ok = keeper->flush() && ok;
    return ok;
}

void Scene_MainGame::addPlaybackLabels() {
    if (playbackKind != Playback::Attract) return;
    const engine::Size win = engine::Engine::instance()->getWinSize();
    // In the black below the band, where a player's round has its buttons.
    const float bandBottom = (win.height - 550.0f) / 2.0f;
    addALabelTTF(this, "Fonts/ERASDEMI.ttf", "Tap to play", 60, engine::Vec2(win.width / 2.0f, bandBottom / 2.0f),
                 kHudZ, engine::Vec2(0.5f, 0.5f), engine::TextHAlignment::Center, 1.0f);
}

bool Scene_MainGame::playbackInput() {
    if (playbackKind == Playback::Attract) {
        // Any input ends the menu's own round at once.
        leaveTo(&Scene_MainMenu::createScene, false);
        return true;
    }
    if (lblPlaySeed != nullptr) playThisSeed();
    return true;
}

void Scene_MainGame::playThisSeed() {
    if (isLeaving) return;
    isLeaving = true;
    SE_Manager::stopBackgroundMusic();
    prepareForChangeScene();
    replaceScene_Fade(createSeededScene(run.seed), engine::Color3B(0, 0, 0), 0.5f);
}
