// The round's moving objects on the real engine: the pool, the reset to
// defaults, the private time base, shuriken bouncing and leaving, the coin.
#include <cmath>

#include "round_fixture.h"

namespace {

using engine::Vec2;

TEST_F(RoundFixture, ARoundStartsWithItsShurikensPooledAndMakesNoneInPlay) {
    launchRound();
    Scene_MainGame* game = layer();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(poolSize(), Scene_MainGame::kShurikensPrefilled);
    // Ten seconds of play, the hero kept off the band's floor so that the
    // round goes on: every shuriken comes from the pool and goes back to it.
    startRound();
    for (int i = 0; i < 600; ++i) {
        keepHeroSafe();
        step();
        ASSERT_EQ(game->shurikens.size() + poolSize(), Scene_MainGame::kShurikensPrefilled) << "frame " << i;
    }
    EXPECT_FALSE(game->shurikens.empty());
}

TEST_F(RoundFixture, PoolCreatesWhenEmptyAndHandsBackTheSameObject) {
    launchRound();
    emptyPool();
    Scene_MainGame* game = layer();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(poolSize(), 0u);

    Shuriken* first = Object_Pool<Shuriken>::addAChildFromPool(game, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), game);
    EXPECT_EQ(poolSize(), 0u) << "a new object never enters the pool on the way out";
    game->shurikens.pushBack(first);
    first->setup();
    step();

    first->pushBackToPool();
    EXPECT_EQ(poolSize(), 1u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(game->shurikens.contains(first));
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(first->isScheduled("bounce"));

    // Pooling again and again leaves exactly the pool's reference: the
    // object neither dies nor piles up references it can never give back.
    for (int cycle = 0; cycle < 3; ++cycle) {
        Shuriken* again = Object_Pool<Shuriken>::addAChildFromPool(game, 0);
        ASSERT_EQ(again, first);
        EXPECT_EQ(poolSize(), 0u);
        game->shurikens.pushBack(again);
        again->setup();
        step();
        again->pushBackToPool();
        EXPECT_EQ(poolSize(), 1u);
        EXPECT_EQ(first->referenceCount(), 1);
    }
}

TEST_F(RoundFixture, RetiringAnObjectWithoutParentResetsButDoesNotPool) {
    launchRound();
    emptyPool();
    Shuriken* loose = Shuriken::create();
    ASSERT_NE(loose, nullptr);
    loose->setRotation(30.0f);
    loose->pushBackToPool();
    EXPECT_EQ(poolSize(), 0u);
    EXPECT_EQ(loose->getRotation(), 0.0f);

    // Pushing the same object twice pools it once.
    Shuriken* s = Object_Pool<Shuriken>::addAChildFromPool(layer(), 0);
    Object_Pool<Shuriken>::getInstance()->pushChild(s);
    Object_Pool<Shuriken>::getInstance()->pushChild(s);
    EXPECT_EQ(poolSize(), 1u);
}

TEST_F(RoundFixture, IdleShurikensOfAnEngineThatIsGoneAreNotHandedOut) {
    launchRound();
    emptyPool();
    Shuriken* old = placeShuriken(layer(), Vec2(100.0f, 600.0f));
    old->pushBackToPool();
    ASSERT_EQ(poolSize(), 1u);

    launchRound();  // the app starts again: a new engine, whose round fills the pool anew
    EXPECT_EQ(poolSize(), Scene_MainGame::kShurikensPrefilled);
    Shuriken* fresh = Object_Pool<Shuriken>::addAChildFromPool(layer(), 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(poolSize(), Scene_MainGame::kShurikensPrefilled - 1);
    EXPECT_TRUE(fresh->isBoundToRunningEngine());
    layer()->shurikens.pushBack(fresh);
    fresh->setup();
    const Vec2 start = fresh->getPosition();
    const float turn = fresh->getRotation();
    step(3);
    EXPECT_NE(fresh->getPosition(), start) << "driven by the running engine";
    EXPECT_NE(fresh->getRotation(), turn);
}

TEST_F(RoundFixture, ChangeToDefaultResetsEveryVisualProperty) {
    launchRound();
    struct Case {
        const char* name;
        Object_Game* object;
        // The scale that counts as default differs by type: 1.0 for the shuriken, 0.8 for the
        // coin.
        float defaultScale;
    };
    Shuriken* shuriken = Shuriken::create();
    Coin* coin = Coin::create();
    ASSERT_NE(shuriken, nullptr);
    ASSERT_NE(coin, nullptr);
    for (const Case& c : {Case{"shuriken", shuriken, 1.0f}, Case{"coin", coin, 0.8f}}) {
        SCOPED_TRACE(c.name);
        Object_Game* o = c.object;
        o->setVisible(false);
        o->setOpacity(128);
        o->setRotation(47.0f);
        o->setScale(0.3f);
        // The speed shows in two places, getSpeed and the time scale of the private scheduler, and
        // the reset has to restore both.
        o->setscheduler_Speed(0.5f);
        o->setAnchorPoint(Vec2(0.0f, 1.0f));

        o->changeToDefault();
        EXPECT_TRUE(o->isVisible());
        EXPECT_EQ(o->getOpacity(), 255);
        EXPECT_EQ(o->getRotation(), 0.0f);
        EXPECT_FLOAT_EQ(o->getScaleX(), c.defaultScale);
        EXPECT_FLOAT_EQ(o->getScaleY(), c.defaultScale);
        EXPECT_EQ(o->getSpeed(), 1.0f);
        EXPECT_EQ(o->getPrivateScheduler()->getTimeScale(), 1.0f);
        EXPECT_EQ(o->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

// Spin runs on the object's private time, movement on the engine's frames. At 60 frames a second,
// 15 frames are 0.25 s: a spin of 360 degrees a second gives 90 degrees at speed 1 and 180 at
// speed 2, while a velocity of 4 units a frame gives 60 units for both.
TEST_F(RoundFixture, TimeScaleOfTwoDoublesTheSpinButNotTheMovement) {
    launchRound();
    Scene_MainGame* game = layer();
    Shuriken* normal = Object_Pool<Shuriken>::addAChildFromPool(game, 0);
    Shuriken* fast = Object_Pool<Shuriken>::addAChildFromPool(game, 0);
    for (Shuriken* s : {normal, fast}) {
        game->shurikens.pushBack(s);
        s->setup();
        s->setPosition(W() / 2.0f, H() / 2.0f);  // mid-band: no bounce for a while
        s->setVelocity(Vec2(4.0f, 1.0f));
    }
    step();  // both spins have started
    // Speeds are set after setup, which picks a random one of its own, and before the starting
    // values are read.
    normal->setscheduler_Speed(1.0f);
    fast->setscheduler_Speed(2.0f);
    const float rotation0[] = {normal->getRotation(), fast->getRotation()};
    const Vec2 position0[] = {normal->getPosition(), fast->getPosition()};

    step(15);  // a quarter second
    // Both were placed right of nothing in particular: setup chose the spin
    // direction; only its size matters here.
    EXPECT_NEAR(std::fabs(normal->getRotation() - rotation0[0]), 90.0f, 0.5f);
    EXPECT_NEAR(std::fabs(fast->getRotation() - rotation0[1]), 180.0f, 0.5f);
    EXPECT_NEAR(normal->getPositionX() - position0[0].x, 60.0f, 1e-3f);
    EXPECT_NEAR(fast->getPositionX() - position0[1].x, 60.0f, 1e-3f);
    EXPECT_NEAR(fast->getPositionY() - position0[1].y, 15.0f, 1e-3f);
}

// A shuriken that crosses an edge is put on the edge and its vertical velocity reversed; the
// overshoot is not reflected. From bottom + 4 at -8 it would reach bottom - 4, so it lands on
// bottom and is at bottom + 8 a frame later. Above the ceiling but falling, it moves on
// unhindered: top + 30, top + 20, top + 10.
TEST_F(RoundFixture, ShurikenBouncesOnTheBandEdges) {
    launchRound();
    struct Case {
        const char* name;
        float y;
        float vy;
        float afterOne;  // y after the first frame
        float vyAfter;
        float afterTwo;
    };
    const float bottom = bandBottom();
    const float top = bandTop();
    const Case cases[] = {
        {"falls below the floor", bottom + 4.0f, -8.0f, bottom, 8.0f, bottom + 8.0f},
        {"rises above the ceiling", top - 3.0f, 6.0f, top, -6.0f, top - 6.0f},
        {"entering from above is not stopped", top + 30.0f, -10.0f, top + 20.0f, -10.0f, top + 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Away from the hero, which stands in the middle of the floor.
        Shuriken* s = placeShuriken(layer(), Vec2(100.0f, c.y));
        s->setVelocity(Vec2(2.0f, c.vy));
        step();
        EXPECT_FLOAT_EQ(s->getPositionY(), c.afterOne);
        EXPECT_FLOAT_EQ(s->getVelocity().y, c.vyAfter);
        EXPECT_FLOAT_EQ(s->getVelocity().x, 2.0f);
        step();
        EXPECT_FLOAT_EQ(s->getPositionY(), c.afterTwo);
        s->pushBackToPool();
    }
}

// The box is a square of 50 units times the scale, centred on the position. At scale 0.5 the side
// is 25, so it starts at 100 - 12.5 = 87.5; at scale 1 it starts at 100 - 25 = 75.
TEST_F(RoundFixture, ShurikenBodyBoxFollowsScaleNotPicture) {
    launchRound();
    Shuriken* s = placeShuriken(layer(), Vec2(100.0f, 500.0f), 0.5f);
    EXPECT_EQ(s->getBodyBox(), engine::Rect(87.5f, 487.5f, 25.0f, 25.0f));
    s->setScale(1.0f);
    EXPECT_EQ(s->getBodyBox(), engine::Rect(75.0f, 475.0f, 50.0f, 50.0f));
}

TEST_F(RoundFixture, ShurikenReturnsToThePoolOnceFullyOffScreen) {
    launchRound();
    Scene_MainGame* game = layer();
    struct Case {
        float x;
        bool pooled;
    };
    // The limit is 100 units beyond either side and is exclusive: exactly 100 stays, 100.5 goes.
    // The placed shuriken has no velocity, so the check sees these very values.
    const Case cases[] = {{-100.0f, false}, {-100.5f, true}, {W() + 100.0f, false}, {W() + 100.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Shuriken* s = placeShuriken(game, Vec2(c.x, H() / 2.0f));
        // Read after placing, because placeShuriken may itself take an object out of the pool.
        const size_t pooledBefore = poolSize();
        step();
        EXPECT_EQ(game->shurikens.contains(s), !c.pooled);
        EXPECT_EQ(s->getParent() == nullptr, c.pooled);
        EXPECT_EQ(poolSize(), pooledBefore + (c.pooled ? 1u : 0u));
        if (!c.pooled) s->pushBackToPool();
    }
}

// The shuriken is pooled at the end of each pass and handed out again in the next, so setup has to
// give good values to a used object as well as to a new one.
TEST_F(RoundFixture, ShurikenSetupStaysInsideItsRanges) {
    launchRound();
    Scene_MainGame* game = layer();
    for (int i = 0; i < 40; ++i) {
        Shuriken* s = Object_Pool<Shuriken>::addAChildFromPool(game, 0);
        game->shurikens.pushBack(s);
        s->setup();
        const Vec2 p = s->getPosition();
        const Vec2 v = s->getVelocity();
        SCOPED_TRACE(p.x);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, W());
        // The start is one full picture height above the band, whatever scale was drawn.
        EXPECT_FLOAT_EQ(p.y, bandTop() + s->getContentSize().height);
        EXPECT_GE(s->getScaleX(), 0.5f);
        EXPECT_LE(s->getScaleX(), 1.0f);
        EXPECT_EQ(s->getScaleX(), s->getScaleY());
        EXPECT_GE(s->getSpeed(), 0.75f);
        EXPECT_LE(s->getSpeed(), 1.25f);
        // Negative y velocity is downwards, so the fall speed is 7 to 12 units a frame.
        EXPECT_GE(-v.y, 7.0f);
        EXPECT_LE(-v.y, 12.0f);
        EXPECT_GE(std::fabs(v.x), 3.0f);
        EXPECT_LE(std::fabs(v.x), 6.0f);
        // Towards the middle: leftward exactly when right of it.
        EXPECT_EQ(v.x<0.0f, p.x> W() / 2.0f);
        s->pushBackToPool();
    }
}

TEST_F(RoundFixture, CoinAppearsOnTheMiddleLineAndCoolsDownAfterCollection) {
    launchRound();
    Coin* coin = layer()->coin;
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->isVisible());
    for (int i = 0; i < 30; ++i) {
        coin->setup();
        const float x = coin->getPositionX();
        // The x position is a whole number that keeps 50 units from both sides, also when the
        // screen width has a fraction.
        EXPECT_EQ(x, std::floor(x));
        EXPECT_GE(x, 50.0f);
        EXPECT_LE(x, std::floor(W()) - 50.0f);
        EXPECT_EQ(coin->getPositionY(), H() / 2.0f);
    }
    // The collision radius is 0.4 of the picture's width (scale 0.8).
    EXPECT_FLOAT_EQ(coin->getBoundingBox().size.width / 2.0f, 0.4f * coin->getContentSize().width);

    // Collecting hides the coin, adds a point and starts the cool-down.
    coin->getCoin();
    EXPECT_FALSE(coin->isVisible());
    EXPECT_EQ(layer()->score, 1);
    coin->setup();
    EXPECT_FALSE(coin->isVisible()) << "no coin during the cool-down";
    // 89 frames are about 1.48 s, just short of the 1.5 s cool-down; the next frame completes it.
    // The refused setup calls do not start the wait again, or the last one would fail too.
    step(89);
    coin->setup();
    EXPECT_FALSE(coin->isVisible());
    step(1);  // 1.5 s after the collection
    coin->setup();
    EXPECT_TRUE(coin->isVisible());
}

}  // namespace
