#include "game/Coin.h"

#include "engine/core/engine.h"
#include "game/Scene_MainGame.h"

namespace {
constexpr float kCoinScale = 0.8f;
constexpr float kCoolDown = 1.5f;
constexpr int kEdgeMargin = 50;
}  // namespace

void Coin::getDefaultVariable() {
    canAppear = true;
    setSpriteFrame("coin.png");
    setScale(kCoinScale);
}

void Coin::setup() {
    if (!canAppear) return;
    setVisible(true);
    engine::Engine* engine = engine::Engine::instance();
    const engine::Size win = engine->getWinSize();
    // A width of 480 gives x from 50 to 430; a width of 90 gives 45.
    const int width = static_cast<int>(win.width);
    // A window too narrow for the margins (never a phone) gets the middle.
    const int x =
        width - kEdgeMargin >= kEdgeMargin ? engine->random().nextInt(kEdgeMargin, width - kEdgeMargin) : width / 2;
    setPosition(static_cast<float>(x), win.height / 2.0f);
}

void Coin::getCoin() {
    canAppear = false;
    setVisible(false);
    Scene_MainGame* layer = Scene_MainGame::ownerOf(this);
    if (layer != nullptr) layer->updateScore();
    // The timer only lifts the block; the coin stays hidden until setup is called again.
    scheduleOnce([this](float) { canAppear = true; }, kCoolDown, "appear");
}
