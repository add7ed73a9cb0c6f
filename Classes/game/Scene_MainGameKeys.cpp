// The round's keys (a desktop keyboard or game controller) and its pause.
#include "engine/core/engine.h"
#include "game/Hero.h"
#include "game/Scene_MainGame.h"
#include "sound/SE_Manager.h"
#include "sound/SoundSwitch.h"
#include "ui/CustomButton.h"
#include "ui/KeyMeaning.h"
#include "ui/PauseCard.h"

namespace {
constexpr int kPauseCardZ = 2000;  // over the buttons and everything else
}

void Scene_MainGame::onKeyPressed(engine::KeyCode key) {
    const KeyMeaning meaning = keyMeaning(key);
    // Only a live layer; keys that do not need canTouch work on the
    // game-over screen too.
    if (!isRunning() || meaning == KeyMeaning::None) {
        LayerAll::onKeyPressed(key);
        return;
    }
    if (meaning == KeyMeaning::Sound) {
        toggleSound();
        return;
    }
    if (paused) {
        resumeRound();
        return;
    }
    const engine::Size win = engine::Engine::instance()->getWinSize();
    const engine::Vec2 rightHalf(win.width * 0.75f, win.height / 2.0f);
    const engine::Vec2 leftHalf(win.width * 0.25f, win.height / 2.0f);
    const bool inPlay = isStarted && !isGameOver;
    switch (meaning) {
        case KeyMeaning::Jump:
            if (canTouch) doTouchBegan(rightHalf);
            break;
        case KeyMeaning::FaceLeft:
        case KeyMeaning::FaceRight:
            // isFlippedX: the hero faces left.
            if (canTouch && hero != nullptr && hero->isFlippedX() != (meaning == KeyMeaning::FaceLeft))
                doTouchBegan(leftHalf);
            break;
        case KeyMeaning::Pause:
            if (inPlay) pauseRound();
            break;
        case KeyMeaning::MainButton:
            if (!isStarted && canTouch) {
                doTouchBegan(rightHalf);
            } else if (inPlay) {
                pauseRound();
            } else if (gameOverButtons.size() > 1 && gameOverButtons.at(1)->isVisible()) {
                // The retry button, pressed and let go as a finger would.
                if (auto* retry = dynamic_cast<CustomButton*>(gameOverButtons.at(1))) {
                    retry->RunPressAnimation();
                    retry->RunReleaseAnimation(true);
                }
            }
            break;
        default:
            break;
    }
    LayerAll::onKeyPressed(key);
}

void Scene_MainGame::pauseRound() {
    if (!isRunning() || !isStarted || isGameOver) return;
    if (pauseCard == nullptr) {
        pauseCard = PauseCard::create(engine::Engine::instance()->getWinSize());
        if (pauseCard != nullptr) addChild(pauseCard, kPauseCardZ);
    }
    if (pauseCard != nullptr) pauseCard->setVisible(true);
    paused = true;
    // The whole round stops: timers, actions, the hero's and shurikens'
    // steps. Input still arrives, so the next tap or key plays on.
    engine::Engine::instance()->stopLoop();
    SE_Manager::pauseAllSound();
}

void Scene_MainGame::resumeRound() {
    if (!paused) return;
    paused = false;
    if (pauseCard != nullptr) pauseCard->setVisible(false);
    engine::Engine::instance()->startLoop();
    SE_Manager::resumeAllSound();
}
