#include "game/Hero.h"

#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "game/Coin.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "sound/SE_Manager.h"
#include "ui/AnimationHelpers.h"

namespace {

constexpr float kFrameDelay = 0.06f;
constexpr float kRunStep = 5.0f;
constexpr float kJumpTime = 0.4f;
constexpr float kJumpDistance = 200.0f;
constexpr float kJumpHeight = 200.0f;
constexpr int kIdleFrames = 12;
constexpr int kRunFrames = 8;
constexpr int kJumpFrames = 5;
constexpr int kDieFrames = 10;

}  // namespace

void Hero::prepareAnimations(int characterIndex) {
    const std::string folder = heroFrameFolder(characterIndex);
    const struct {
        const char* name;
        int frames;
    } kinds[] = {{"/Idle", kIdleFrames}, {"/Run", kRunFrames}, {"/Jump", kJumpFrames}, {"/Die", kDieFrames}};
    // Made as setup and idle make them, so that they find these.
    for (const auto& kind : kinds) createAnimation3(folder + kind.name, kind.frames, 0, kFrameDelay, true, false);
}

void Hero::getDefaultVariable() {
    canJump = true;
    isDead = false;
    idleFrames = kIdleFrames;
    runFrames = kRunFrames;
    jumpFrames = kJumpFrames;
    dieFrames = kDieFrames;
    bodySize = engine::Size(32.0f, 100.0f);
}

void Hero::setup(int characterIndex, engine::Vec2 feet) {
    charFolder = heroFrameFolder(characterIndex);
    firstFrame = charFolder + "/Idle_000.png";
    idleName = charFolder + "/Idle";
    runName = charFolder + "/Run";
    jumpName = charFolder + "/Jump";
    dieName = charFolder + "/Die";

    setSpriteFrame(firstFrame);
    setPosition(feet + engine::Vec2(0.0f, bodySize.height / 2.0f));
    scheduleUpdate();

    // Every animation of the round is built here, with the scene, so the
    // taps and the game over of the round allocate nothing.
    runAnimation.reset(createSheetAnimation(runName, runFrames, 0, kFrameDelay, true));
    jumpAnimation.reset(createSheetAnimation(jumpName, jumpFrames, 0, kFrameDelay, true));
    deathAnimation.reset(createAnimation3(dieName, dieFrames, 0, kFrameDelay, true, false));
    buildJumpArcs();
}

void Hero::buildJumpArcs() {
    jumpArc.reset();
    jumpMove = nullptr;
    engine::JumpBy* move = engine::JumpBy::create(kJumpTime, engine::Vec2(kJumpDistance, 0.0f), kJumpHeight, 1);
    engine::EaseIn* eased = move != nullptr ? engine::EaseIn::create(move, 1.0f) : nullptr;
    engine::CallBack* landing = engine::CallBack::create([this] { land(); });
    if (eased == nullptr || landing == nullptr) return;
    jumpArc.reset(engine::Sequence::create({eased, landing}));
    if (jumpArc) jumpMove = move;
}

engine::Rect Hero::getBodyBox() const {
    engine::Vec2 p = getPosition();
    return engine::Rect(p.x - bodySize.width / 2.0f, p.y - bodySize.height / 2.0f, bodySize.width, bodySize.height);
}

void Hero::idle() {
    doAnimation3(this, kTagIdle, idleName, idleFrames, 0, kFrameDelay, true);
}

void Hero::run() {
    customStopActionByTag(this, kTagIdle);
    doAnimation3Cached(this, kTagRun, runAnimation, runName, runFrames, 0, kFrameDelay, true);
    schedule([this](float) { setPositionX(getPositionX() + (isFlippedX() ? -kRunStep : kRunStep)); }, 0.0f, "run");
}

void Hero::jump() {
    if (!canJump) return;
    canJump = false;
    SE_Manager::playSFX_Jump();

    customStopActionByTag(this, kTagRun);
    unschedule("run");
    doAnimation3Cached(this, kTagJumpAnimation, jumpAnimation, jumpName, jumpFrames, 0, kFrameDelay, true);

    // The direction is the one faced now; turning in the air only flips the
    // picture until the hero lands.
    if (!jumpArc || jumpMove == nullptr) {
        // Without the arc the hero would never land: stay on the floor.
        land();
        return;
    }
    // Taken by the run that starts now; an arc still running keeps its own.
    jumpMove->setDelta(engine::Vec2(isFlippedX() ? -kJumpDistance : kJumpDistance, 0.0f));
    customStopAndRedoAction(this, kTagJumpMove, jumpArc.get());
}

void Hero::land() {
    canJump = true;
    customStopActionByTag(this, kTagJumpAnimation);
    if (isDead) {
        playDeathAnimation();
    } else {
        run();
    }
}

void Hero::dead() {
    // After a hit in the air update() keeps running, so contact can lead here again on the next
    // frame; this keeps the sound to one.
    if (isDead) return;
    SE_Manager::playSFX_Dead();
    isDead = true;
    // In the air the landing step plays the death animation.
    if (getActionByTag(kTagJumpMove) != nullptr) return;

    unschedule("run");
    unscheduleUpdate();
    customStopActionByTag(this, kTagRun);
    playDeathAnimation();
}

void Hero::playDeathAnimation() {
    if (deathAnimation) runAction(deathAnimation.get());
}

void Hero::changeDirection() {
    setFlippedX(!isFlippedX());
}

void Hero::update(float) {
    float width = engine::Engine::instance()->getWinSize().width;
    float x = getPositionX();
    if (x < 0.0f) {
        setPositionX(width);
        markJump();  // drawn at the other edge at once, not crossing the screen
    } else if (x > width) {
        setPositionX(0.0f);
        markJump();
    }

    Scene_MainGame* layer = Scene_MainGame::ownerOf(this);
    if (layer == nullptr) return;
    const engine::Rect body = getBodyBox();

    // A dead hero still flies to the end of its jump, but the round's score
    // is saved by then: it collects nothing more.
    Coin* coin = layer->coin;
    if (!isDead && coin != nullptr && coin->isVisible()) {
        float radius = coin->getBoundingBox().size.width / 2.0f;
        if (body.intersectsCircle(coin->getPosition(), radius)) coin->getCoin();
    }

    // Index walk: neither dead() nor gameOver() changes the list, but a
    // stale iterator must never be followed if that ever changes.
    for (size_t i = 0; i < layer->shurikens.size(); ++i) {
        if (body.intersectsRect(layer->shurikens[i]->getBodyBox())) {
            dead();
            layer->gameOver();
            break;
        }
    }
}
