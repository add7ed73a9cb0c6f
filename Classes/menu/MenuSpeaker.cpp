// The menu's sound button and its keys.
#include "engine/core/engine.h"
#include "menu/MenuCommon.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "sound/SoundSwitch.h"
#include "ui/KeyMeaning.h"
#include "ui/SpeakerIcon.h"

void Scene_MainMenu::buildSpeaker() {
    // The mirror of the balance: 20 units in from the left edge, same height.
    speakerIcon = SpeakerIcon::create(isSoundOn());
    if (speakerIcon == nullptr) return;
    speakerIcon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    speakerIcon->setPosition(engine::Vec2(20.0f, 1080.0f));
    speakerIcon->setScale(1.25f);  // as tall as the coin beside the balance
    addChild(speakerIcon, 0);
}

void Scene_MainMenu::switchSound() {
    const bool on = toggleSound();
    if (speakerIcon != nullptr) speakerIcon->setOn(on);
    // Heard only when the sound came on.
    SE_Manager::playSFX_Button();
}

void Scene_MainMenu::onKeyPressed(engine::KeyCode key) {
    const KeyMeaning meaning = keyMeaning(key);
    if (isRunning() && canTouch) {
        if (meaning == KeyMeaning::Sound) {
            switchSound();
        } else if ((meaning == KeyMeaning::MainButton || key == engine::KeyCode::PadA) && isMainShown &&
                   playLabel != nullptr) {
            doTouchBegan(playLabel->getPosition());
        }
    }
    LayerAll::onKeyPressed(key);
}
