// The menu's sound button and its keys: the focus highlight's places on
// every panel, and what a key does.
#include "engine/core/engine.h"
#include "engine/core/menu.h"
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

void Scene_MainMenu::tapOn(const engine::Node* node) {
    // The same path a finger takes, at the middle of what it would touch.
    const engine::Rect box = node->getBoundingBox();
    doTouchBegan(engine::Vec2(box.midX(), box.midY()));
}

void Scene_MainMenu::buildFocus() {
    if (menu == nullptr) return;
    // In the order the highlight falls back on: each panel's first place is
    // where it lands when the panel opens.
    auto add = [this](engine::Node* node, std::function<bool()> available = nullptr) {
        menu->addFocusItem(
            node, [this, node] { tapOn(node); }, std::move(available));
    };
    // The highlight frames a main tile's diamond and presses its word.
    auto addTile = [this](engine::Sprite* tile, engine::Label* word) {
        if (tile == nullptr || word == nullptr) return;
        menu->addFocusItem(tile, [this, word] { tapOn(word); });
    };
    addTile(mainTiles[0], playLabel);
    addTile(mainTiles[1], storeLabel);
    addTile(mainTiles[2], moreGoldLabel);
    // The line stays on screen under the other panels, but answers only here.
    add(moreGameLabel, [this] { return isMainShown; });
    for (engine::Sprite* tile : heroTiles) add(tile);
    add(heroMoreGoldTile);
    for (engine::Node* row : gunRows) add(row);
    add(speakerIcon);
}

void Scene_MainMenu::onKeyPressed(engine::KeyCode key) {
    const KeyMeaning meaning = keyMeaning(key);
    if (isRunning() && canTouch) {
        const bool mainButton = meaning == KeyMeaning::MainButton || key == engine::KeyCode::PadA;
        if (meaning == KeyMeaning::Sound) {
            switchSound();
        } else if (menu != nullptr && menu->focusKey(key)) {
            // moved or pressed the highlight
        } else if (mainButton && isMainShown && playLabel != nullptr) {
            doTouchBegan(playLabel->getPosition());
        } else if (mainButton && menu != nullptr) {
            menu->showHighlight();
        }
    }
    LayerAll::onKeyPressed(key);
}
