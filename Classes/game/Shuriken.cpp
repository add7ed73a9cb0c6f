#include "game/Shuriken.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"

namespace {

constexpr float kBandHeight = 550.0f;
constexpr float kBodySide = 50.0f;
constexpr float kOffScreen = 100.0f;

engine::RepeatForever* makeSpin(float degrees) {
    engine::RotateBy* turn = engine::RotateBy::create(1.0f, degrees);
    return turn != nullptr ? engine::RepeatForever::create(turn) : nullptr;
}

}  // namespace

Shuriken::~Shuriken() = default;

void Shuriken::removeFromAnyArrayRelated() {
    Scene_MainGame* layer = Scene_MainGame::ownerOf(this);
    if (layer != nullptr) layer->shurikens.eraseObject(this);
}

void Shuriken::pushToPool() {
    Object_Pool<Shuriken>* pool = Object_Pool<Shuriken>::getInstance();
    if (pool != nullptr) pool->pushChild(this);
}

void Shuriken::setup() {
    engine::Engine* engine = engine::Engine::instance();
    engine::Random& random = engine->random();
    const engine::Size win = engine->getWinSize();

    char frame[32];
    std::snprintf(frame, sizeof frame, "shuriken_%02d.png", random.nextInt(0, 1));
    setSpriteFrame(frame);

    float x = random.nextFloat(0.0f, win.width);
    float y = (win.height + kBandHeight) / 2.0f + getContentSize().height;
    setPosition(x, y);
    setRotation(static_cast<float>(random.nextInt(0, 360)));
    setScale(random.nextFloat(0.5f, 1.0f));

    const bool leftward = x > win.width / 2.0f;
    engine::RefPtr<engine::RepeatForever>& spin = leftward ? spinLeft : spinRight;
    if (!spin) spin.reset(makeSpin(leftward ? -360.0f : 360.0f));
    if (spin) runAction(spin.get());

    setscheduler_Speed(random.nextFloat(0.75f, 1.25f));

    float drift = random.nextFloat(3.0f, 6.0f);
    float fall = random.nextFloat(7.0f, 12.0f);
    velocity = engine::Vec2(leftward ? -drift : drift, -fall);

    schedule([this](float) { bounce(); }, 0.0f, "bounce");
    scheduleUpdate();
    markJump();  // a pooled shuriken starts afresh, not from where it left
}

engine::Rect Shuriken::getBodyBox() const {
    const float w = kBodySide * getScaleX();
    const float h = kBodySide * getScaleY();
    return engine::Rect(getPositionX() - w / 2.0f, getPositionY() - h / 2.0f, w, h);
}

void Shuriken::bounce() {
    const float height = engine::Engine::instance()->getWinSize().height;
    const float bottom = (height - kBandHeight) / 2.0f;
    const float top = (height + kBandHeight) / 2.0f;

    engine::Vec2 p = getPosition() + velocity;
    // The sign tests let a new shuriken fall in from above the top edge instead of being caught
    // there. With the bottom at 293, a step to 290 at speed -8 ends at 293 with speed +8.
    if (p.y < bottom && velocity.y < 0.0f) {
        p.y = bottom;
        velocity.y = -velocity.y;
    } else if (p.y > top && velocity.y > 0.0f) {
        p.y = top;
        velocity.y = -velocity.y;
    }
    setPosition(p);
}

void Shuriken::update(float) {
    const float width = engine::Engine::instance()->getWinSize().width;
    const float x = getPositionX();
    // Kept as the last step, because it detaches the object and removes this very hook.
    if (x < -kOffScreen || x > width + kOffScreen) pushBackToPool();
}
