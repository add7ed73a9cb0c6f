// A round on the real engine: the game scene as the first scene, the sprite
// sheet loaded the way the intro loads it, the shuriken pool emptied before
// and after each test (it outlives scenes, but not the engine of a test).
#pragma once

#include <string>

#include "engine/media/sprite_frame_cache.h"
#include "game/Coin.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "game_fixture.h"

class RoundFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Object_Pool<Shuriken>::clearPool();
    }
    void TearDown() override {
        Object_Pool<Shuriken>::clearPool();
        GameFixture::TearDown();
    }

    static void loadSheet() {
        engine::Engine::instance()->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
    }

    /// The game scene runs and is live; the ready screen shows.
    void launchRound() {
        launchWithScene([] {
            loadSheet();
            return Scene_MainGame::createScene();
        });
        step();
    }

    /// Leaves the current round the way the game does (its shurikens are
    /// pooled first) and runs a new game scene at once, live, ready screen.
    void freshRound() {
        if (Scene_MainGame* old = layer()) old->prepareForChangeScene();
        engine().replaceScene(Scene_MainGame::createScene());
        step();
    }

    /// Keeps the running hero out of the shurikens' reach (below the band)
    /// so a long round cannot end by chance.
    void keepHeroSafe() { layer()->hero->setPositionY(50.0f); }

    /// The running scene's layer as an `L`, or null (another screen, a fade).
    template <class L>
    L* runningLayer() {
        engine::Scene* scene = runningScene();
        return scene != nullptr ? dynamic_cast<L*>(scene->getChildByTag(kLayerAllTag)) : nullptr;
    }
    /// The game layer on screen (null during a fade).
    Scene_MainGame* layer() { return runningLayer<Scene_MainGame>(); }
    float W() { return engine().getWinSize().width; }
    float H() { return engine().getWinSize().height; }
    float bandBottom() { return (H() - 550.0f) / 2.0f; }
    float bandTop() { return (H() + 550.0f) / 2.0f; }

    /// Taps somewhere neutral to start the round; returns after the frame
    /// in which the tap began.
    void startRound() {
        tapAt(W() * 0.75f, H() / 2.0f);
        step();
    }
    /// A tap that lands in the next frame's input step; returns after it.
    void tapNow(float x, float y) {
        tapAt(x, y);
        step();
    }

    /// A motionless shuriken on `owner` at `position` with scale `scale`,
    /// in its active list, as the spawner would leave it minus the motion.
    Shuriken* placeShuriken(Scene_MainGame* owner, engine::Vec2 position, float scale = 1.0f) {
        Shuriken* s = Object_Pool<Shuriken>::addAChildFromPool(owner, 0);
        owner->shurikens.pushBack(s);
        s->setup();
        s->stopAllActions();
        s->setVelocity(engine::Vec2(0.0f, 0.0f));
        s->setRotation(0.0f);
        s->setScale(scale);
        s->setPosition(position);
        return s;
    }

    size_t countTrace(const std::string& text) { return traceMatching(text).size(); }
    static size_t poolSize() { return Object_Pool<Shuriken>::pool.size(); }
    /// A round starts with the pool full; the pool's own mechanics are
    /// checked from empty.
    static void emptyPool() { Object_Pool<Shuriken>::clearPool(); }
};
