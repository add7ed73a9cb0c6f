// The round's keys (a desktop keyboard or game controller) and its pause.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/menu.h"
#include "game/Hero.h"
#include "game/Scene_MainGame.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "sound/SoundSwitch.h"
#include "ui/BuildHelpers.h"
#include "ui/CustomButton.h"
#include "ui/KeyMeaning.h"
#include "ui/PauseCard.h"

namespace {
constexpr int kPauseCardZ = 2000;  // over the buttons and everything else

/// The ready screen's two hints for each device: the left half's (turn) and
/// the right half's (jump).
struct Hints {
    const char* direction;
    const char* jump;
};
Hints hintsFor(engine::InputDevice device) {
    switch (device) {
        case engine::InputDevice::Keys:
            return {"Direction: Left/Right", "Jump: Space"};
        case engine::InputDevice::Pad:
            return {"Direction: D-pad", "Jump: A"};
        case engine::InputDevice::Touch:
            break;
    }
    return {"Direction", "Jump"};
}
}  // namespace

void Scene_MainGame::showHintsFor(engine::InputDevice device) {
    hintDevice = device;
    const Hints hints = hintsFor(device);
    if (lblDirection != nullptr) lblDirection->setString(hints.direction);
    if (lblJump != nullptr) lblJump->setString(hints.jump);
    const engine::Size win = engine::Engine::instance()->getWinSize();
    const float w = win.width, h = win.height;
    // Beside the centre where they fit; else each moves to the middle of its
    // half of the window and both shrink alike to fit their halves.
    const float widestHint = std::max(drawnTextWidth(lblDirection), drawnTextWidth(lblJump));
    float k = 1.0f;
    engine::Vec2 left(w / 2.0f - 160.0f, h / 2.0f), right(w / 2.0f + 160.0f, h / 2.0f);
    if (w / 2.0f - 160.0f - widestHint / 2.0f < kScreenMargin) {
        k = fitScale(widestHint, w / 2.0f - 2.0f * kScreenMargin);
        left = engine::Vec2(w / 4.0f, h / 2.0f);
        right = engine::Vec2(w * 3.0f / 4.0f, h / 2.0f);
    }
    if (lblDirection != nullptr) {
        lblDirection->setPosition(left);
        lblDirection->setScale(k);
    }
    if (lblJump != nullptr) {
        lblJump->setPosition(right);
        lblJump->setScale(k);
    }
}

void Scene_MainGame::onKeyPressed(engine::KeyCode key) {
    const KeyMeaning meaning = keyMeaning(key);
    if (isPlayback()) {
        // The back key leaves a watched round; any key leaves the menu's own.
        if (key == engine::KeyCode::Back) {
            leaveTo(&Scene_MainMenu::createScene);
        } else if (meaning == KeyMeaning::MainButton || meaning == KeyMeaning::Jump ||
                   playbackKind == Playback::Attract) {
            playbackInput();
        }
        return;
    }
    // Any key but the sound's plays a paused round on, the back key and
    // every controller button included.
    if (paused && isRunning() && meaning != KeyMeaning::Sound) {
        resumeRound();
        return;
    }
    if (isGameOver && isRunning() && menu != nullptr) {
        if (menu->focusKey(key)) return;
        // The controller's A with no highlight yet shows it: Start retries.
        if (key == engine::KeyCode::PadA) {
            menu->showHighlight();
            return;
        }
    }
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
                if (auto* retry = dynamic_cast<CustomButton*>(gameOverButtons.at(1))) retry->pressByKey();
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
    if (pauseCard != nullptr) pauseCard->showFor(engine::Engine::instance()->input().lastDevice());
    paused = true;
    recordAction(engine::RunAction::Pause);
    // The whole round stops: timers, actions, the hero's and shurikens'
    // steps. Input still arrives, so the next tap or key plays on.
    engine::Engine::instance()->stopLoop();
    SE_Manager::pauseAllSound();
}

void Scene_MainGame::resumeRound() {
    if (!paused) return;
    paused = false;
    recordAction(engine::RunAction::Resume);
    if (pauseCard != nullptr) pauseCard->setVisible(false);
    engine::Engine::instance()->startLoop();
    SE_Manager::resumeAllSound();
}
