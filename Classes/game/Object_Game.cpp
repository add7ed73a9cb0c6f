#include "game/Object_Game.h"

#include "engine/core/engine.h"

bool Object_Game::init() {
    if (!engine::Sprite::init()) return false;
    speed = 1.0f;

    engine::Engine* engine = engine::Engine::instance();
    if (engine == nullptr || engine->getScheduler() == nullptr) return false;

    privateScheduler = engine::Scheduler::create();
    if (privateScheduler == nullptr) return false;
    privateScheduler->retain();
    privateActionManager = engine::ActionManager::create();
    if (privateActionManager == nullptr) return false;
    privateActionManager->retain();

    // The private scheduler is registered under its own address, not the
    // node's: the node's own per-frame hook lives on the main scheduler under
    // the node, and retiring the node removes that one, not this chain.
    mainScheduler = engine->getScheduler();
    mainScheduler->retain();
    engine::Scheduler* scheduler = privateScheduler;
    // The lambda holds a bare pointer; it stays valid because the destructor unschedules this
    // entry before it releases the private scheduler.
    mainScheduler->scheduleUpdate(scheduler, 0, false, [scheduler](float dt) { scheduler->update(dt); });
    engine::ActionManager* actions = privateActionManager;
    privateScheduler->scheduleUpdate(actions, 0, false, [actions](float dt) { actions->update(dt); });
    setActionManager(privateActionManager);

    getDefaultVariable();
    initAllObject();
    return true;
}

Object_Game::~Object_Game() {
    // init can return early, so each pointer is tested on its own here.
    if (mainScheduler != nullptr) {
        if (privateScheduler != nullptr) mainScheduler->unscheduleUpdate(privateScheduler);
        mainScheduler->release();
    }
    if (privateScheduler != nullptr) {
        privateScheduler->unscheduleAll();
        privateScheduler->release();
    }
    if (privateActionManager != nullptr) {
        privateActionManager->removeAllActions();
        privateActionManager->release();
    }
}

bool Object_Game::isBoundToRunningEngine() const {
    engine::Engine* engine = engine::Engine::instance();
    return engine != nullptr && mainScheduler != nullptr && engine->getScheduler() == mainScheduler;
}

void Object_Game::setscheduler_Speed(float factor) {
    speed = factor;
    if (privateScheduler != nullptr) privateScheduler->setTimeScale(factor);
}

void Object_Game::changeToDefault() {
    setVisible(true);
    setOpacity(255);
    setscheduler_Speed(1.0f);
    setRotation(0.0f);
    setScale(1.0f);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    getDefaultVariable();
}

void Object_Game::pushBackToPool() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Must come before pushToPool: Shuriken finds its layer through getParent, and entering the
    // pool detaches it from that parent.
    removeFromAnyArrayRelated();
    changeToDefault();
    pushToPool();
}
