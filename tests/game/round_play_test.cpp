// Rounds played headless through injected taps, seed fixed: the start, the
// timers, turning and jumping, wrapping, contact, game over and its saves,
// the pool across a round and a scene change, and starting again.
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "engine/core/renderer.h"
#include "round_fixture.h"
#include "ui/CustomButton.h"
#include "ui/TextUtils.h"

namespace {

using engine::Vec2;

// The centres of the quads a picture is made of, in drawing order.
class QuadCentres : public engine::Renderer {
public:
    void drawQuad(const engine::Texture*, const engine::QuadVertex (&v)[4]) override {
        centres.push_back((v[0].position + v[3].position) * 0.5f);
    }
    std::vector<Vec2> centres;
};

// Text that a played sound leaves in the trace. Counting its matches tells how often the sound was
// played.
constexpr const char* kJumpSound = "sound \"Sound/jump.mp3\"";
constexpr const char* kDeadSound = "sound \"Sound/dead.mp3\"";
constexpr const char* kScoreSound = "sound \"Sound/score.mp3\"";

TEST_F(RoundFixture, FirstShurikenAfterSixTenthsAndFirstCoinAfterTwoAndAHalfSeconds) {
    launchRound();
    emptyPool();  // so that the shurikens made count the ones spawned
    Scene_MainGame* game = layer();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isStarted);
    startRound();  // the frame of the starting tap has run
    keepHeroSafe();
    EXPECT_TRUE(game->isStarted);
    EXPECT_FALSE(game->lblDirection->isVisible());
    EXPECT_FALSE(game->lblJump->isVisible());

    step(34);
    EXPECT_TRUE(game->shurikens.empty()) << "35 frames after the tap";
    step(1);
    ASSERT_EQ(game->shurikens.size(), 1u) << "36 frames (0.6 s) after the tap";
    Shuriken* first = game->shurikens[0];
    EXPECT_EQ(first->getParent(), game);
    EXPECT_FLOAT_EQ(first->getPositionY(), bandTop() + first->getContentSize().height);

    step(113);
    EXPECT_FALSE(game->coin->isVisible()) << "149 frames after the tap";
    step(1);
    EXPECT_TRUE(game->coin->isVisible()) << "150 frames (2.5 s) after the tap";
    EXPECT_EQ(game->shurikens.size() + poolSize(), 4u) << "one every 0.6 s";
}

// The screen is split at W / 2: a tap left of it turns the hero, a tap at or right of it jumps.
// The middle itself belongs to the jump side.
TEST_F(RoundFixture, TapAtTheMiddleJumpsAndHalfAUnitLeftTurns) {
    launchRound();
    Scene_MainGame* game = layer();
    Hero* hero = game->hero;
    startRound();
    // The starting tap lands at three quarters of the width, where a later tap would make the hero
    // jump.
    EXPECT_FALSE(hero->isFlippedX()) << "the starting tap neither turns nor jumps";
    EXPECT_TRUE(hero->getCanJump());

    tapNow(W() / 2.0f - 0.5f, H() / 2.0f);
    EXPECT_TRUE(hero->isFlippedX());
    EXPECT_TRUE(hero->getCanJump());
    EXPECT_EQ(countTrace(kJumpSound), 0u);

    tapNow(W() / 2.0f, H() / 2.0f);
    EXPECT_FALSE(hero->getCanJump());
    // A jump keeps the facing; it does not turn the hero back to the right.
    EXPECT_TRUE(hero->isFlippedX());
    EXPECT_EQ(countTrace(kJumpSound), 1u);
}

TEST_F(RoundFixture, SecondJumpTapInsideTheArcIsIgnored) {
    launchRound();
    Hero* hero = layer()->hero;
    startRound();
    step(2);
    const float x0 = hero->getPositionX();
    tapNow(W() - 10.0f, H() / 2.0f);
    step(10);
    tapNow(W() - 10.0f, H() / 2.0f);
    EXPECT_EQ(countTrace(kJumpSound), 1u);

    // Frames since the jump: one in the first tapNow, ten steps and one in the second tapNow. The
    // limit of 60 ends the loop if the hero never lands.
    int frames = 12;
    while (!hero->getCanJump() && frames < 60) {
        step();
        ++frames;
    }
    ASSERT_TRUE(hero->getCanJump());
    // 24 frames at 60 a second are 0.4 s. Had the second tap begun a new arc at frame 12, the
    // landing would come later.
    EXPECT_EQ(frames, 24) << "0.4 s arc";
    EXPECT_NEAR(hero->getPositionX(), x0 + 200.0f, 0.01f) << "one arc, not two";
    EXPECT_NEAR(hero->getPositionY(), bandBottom() + 50.0f, 0.01f);

    tapNow(W() - 10.0f, H() / 2.0f);
    EXPECT_FALSE(hero->getCanJump());
    EXPECT_EQ(countTrace(kJumpSound), 2u) << "a new jump after landing";
}

// The facing and the direction of the arc are separate: a turn in the air changes the picture at
// once but steers the hero only after landing.
TEST_F(RoundFixture, TurningInTheAirKeepsTheArcAndRunsTheNewWayAfterLanding) {
    launchRound();
    Hero* hero = layer()->hero;
    startRound();
    const float x0 = hero->getPositionX();
    tapNow(W() - 10.0f, H() / 2.0f);
    step(5);
    tapNow(10.0f, H() / 2.0f);
    EXPECT_TRUE(hero->isFlippedX()) << "the picture turns at once";
    while (!hero->getCanJump()) step();
    const float landed = hero->getPositionX();
    // Exactly 200 units also shows that running adds nothing to the arc.
    EXPECT_NEAR(landed, x0 + 200.0f, 0.01f) << "the arc kept its direction";
    step(10);
    // The hero runs 5 units a frame, so ten frames after landing take it 50 units to the left.
    EXPECT_NEAR(hero->getPositionX(), landed - 50.0f, 0.01f) << "running left after landing";
}

TEST_F(RoundFixture, HeroWrapsAtBothEdges) {
    launchRound();
    Hero* hero = layer()->hero;  // idle: only the wrap moves it
    struct Case {
        float from;
        float to;
    };
    // The wrap happens only strictly beyond an edge: W and 0 themselves stay. It puts the hero on
    // the opposite edge and drops the overshoot, so W + 3 becomes 0, not 3.
    for (const Case& c : {Case{W() + 3.0f, 0.0f}, Case{-1.0f, W()}, Case{W(), W()}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.from);
        hero->setPositionX(c.from);
        step();
        EXPECT_EQ(hero->getPositionX(), c.to);
    }

    // A wrap in mid-jump carries the arc on from the other side.
    startRound();
    hero->setPositionX(W() - 50.0f);
    tapNow(W() - 10.0f, H() / 2.0f);
    while (!hero->getCanJump()) step();
    // The arc of 200 starts 50 units before the edge, which leaves at most 150 after the wrap. The
    // overshoot lost at the edge makes it somewhat less.
    EXPECT_GT(hero->getPositionX(), 100.0f);
    EXPECT_LE(hero->getPositionX(), 150.0f);
}

TEST_F(RoundFixture, AWrappedHeroIsDrawnAtItsNewPlaceNotOnItsWayAcross) {
    launchRound();
    startRound();
    keepHeroSafe();
    Hero* hero = layer()->hero;  // running right, 5 units a step
    auto picture = [this](float fraction) {
        QuadCentres quads;
        engine().drawScene(quads, fraction);
        return quads.centres;
    };
    // The hero's quad: the one drawn nearest its middle in the last step's picture.
    auto heroQuad = [&] {
        const engine::Size size = hero->getContentSize();
        const Vec2 middle = hero->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
        const std::vector<Vec2> quads = picture(1.0f);
        auto away = [&](size_t i) { return std::hypot(quads[i].x - middle.x, quads[i].y - middle.y); };
        size_t best = 0;
        for (size_t i = 1; i < quads.size(); ++i) {
            if (away(i) < away(best)) best = i;
        }
        return best;
    };

    hero->setPositionX(W() - 12.0f);
    step(2);
    size_t k = heroQuad();
    EXPECT_NEAR(picture(0.5f)[k].x, picture(1.0f)[k].x - 2.5f, 0.01f) << "running: drawn half a step back";

    step(2);  // past the right edge, then wrapped to the left one and on a step
    ASSERT_EQ(hero->getPositionX(), 5.0f);
    k = heroQuad();
    EXPECT_NEAR(picture(0.5f)[k].x, picture(1.0f)[k].x, 0.01f) << "at its new place, not halfway across";

    step();
    k = heroQuad();
    EXPECT_NEAR(picture(0.5f)[k].x, picture(1.0f)[k].x - 2.5f, 0.01f) << "and running on from there";
}

// Boxes collide when they share just an edge or a corner. Half widths of 16 and 25 touch at 41,
// half heights of 50 and 25 at 75; at 41.5 a gap of half a unit remains and the hero lives.
TEST_F(RoundFixture, BoxesThatOnlyTouchKill) {
    launchRound();
    struct Case {
        const char* name;
        Vec2 offset;  // shuriken centre from the hero's centre (hero box 32 x 100, shuriken 50 x 50)
        bool kills;
    };
    const Case cases[] = {
        {"right edge", {41.0f, 0.0f}, true},         {"left edge", {-41.0f, 0.0f}, true},
        {"top edge", {0.0f, 75.0f}, true},           {"corner", {41.0f, 75.0f}, true},
        {"half a unit apart", {41.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A kill ends the round, so each case needs a new scene with a living hero. The round is
        // not started: hero and shuriken stand still and the offset is exact.
        freshRound();
        Scene_MainGame* game = layer();
        Hero* hero = game->hero;
        placeShuriken(game, hero->getPosition() + c.offset);
        step();
        EXPECT_EQ(hero->getIsDead(), c.kills);
        EXPECT_EQ(game->isGameOver, c.kills);
    }
}

// Position alone is not enough to collect the coin: while hidden it may lie right on the hero
// without scoring.
TEST_F(RoundFixture, OnlyAVisibleCoinIsCollected) {
    launchRound();
    Scene_MainGame* game = layer();
    Hero* hero = game->hero;
    Coin* coin = game->coin;
    coin->setPosition(hero->getPosition());
    step(5);
    EXPECT_EQ(game->score, 0) << "the coin is hidden until its first tick";
    EXPECT_EQ(countTrace(kScoreSound), 0u);

    coin->setup();
    // setup shows the coin but also moves it to a random x, so the position is set afterwards.
    coin->setPosition(hero->getPosition() + Vec2(0.0f, 40.0f));
    step();
    EXPECT_EQ(game->score, 1);
    EXPECT_FALSE(coin->isVisible());
    EXPECT_EQ(game->lblScore->getString(), "1");
    EXPECT_EQ(countTrace(kScoreSound), 1u);
    step(5);
    EXPECT_EQ(game->score, 1) << "a collected coin is gone";
}

// Both shurikens overlap the hero in the same frame, yet the sound, the save and the ad request of
// a game over must each happen once.
TEST_F(RoundFixture, TwoHitsInOneFrameEndTheRoundOnce) {
    launchRound();
    Scene_MainGame* game = layer();
    startRound();
    Hero* hero = game->hero;
    placeShuriken(game, hero->getPosition() + Vec2(10.0f, 0.0f));
    placeShuriken(game, hero->getPosition() + Vec2(-10.0f, 20.0f));
    step();
    EXPECT_TRUE(hero->getIsDead());
    EXPECT_TRUE(game->isGameOver);
    EXPECT_FALSE(game->getCanTouch());
    // Two seconds, well past the moment the buttons appear, so a late second game over would show
    // in the counts.
    step(120);
    EXPECT_EQ(countTrace(kDeadSound), 1u);
    EXPECT_EQ(countTrace(" set Gun "), 1u);
    // The score is 0 and no new best, so the best score is not written, while the balance is.
    EXPECT_EQ(countTrace(" set Hi_Score_1 "), 0u);
    EXPECT_EQ(countTrace("\"showInterstitial\""), 1u) << "one gameover callback";
    for (engine::Node* button : game->gameOverButtons) EXPECT_TRUE(button->isVisible());
}

TEST_F(RoundFixture, BestAndBalanceAfterARound) {
    launchRound();
    struct Case {
        const char* name;
        int best, balance, score;
        int bestAfter, balanceAfter;
        size_t bestWrites;
    };
    const Case cases[] = {
        {"score 0", 5, 10, 0, 5, 10, 0},
        {"equal to the best", 7, 3, 7, 7, 10, 0},
        {"above the best", 4, 0, 9, 9, 9, 1},
        // A balance near the top of the stored range stays at the top
        // instead of wrapping round to a debt.
        {"balance at its ceiling", 2, std::numeric_limits<int>::max() - 2, 5, 5, std::numeric_limits<int>::max(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setInt("Hi_Score_1", c.best);
        settings().setInt("Gun", c.balance);
        freshRound();
        engine().trace().clearCaptured();
        Scene_MainGame* game = layer();
        startRound();
        for (int i = 0; i < c.score; ++i) game->updateScore();
        placeShuriken(game, game->hero->getPosition());
        step();
        ASSERT_TRUE(game->isGameOver);
        EXPECT_EQ(settings().getInt("Hi_Score_1"), c.bestAfter);
        EXPECT_EQ(settings().getInt("Gun"), c.balanceAfter);
        EXPECT_EQ(countTrace(" set Hi_Score_1 "), c.bestWrites);
        EXPECT_EQ(game->lblBest->getString(), parseNumberToString(c.bestAfter)) << "the label shows the stored best";
        EXPECT_EQ(game->lblScore->getString(), parseNumberToString(c.score));
    }
}

TEST_F(RoundFixture, ShurikensGoBackToThePoolOffScreenAndWhenTheSceneIsLeft) {
    launchRound();
    Scene_MainGame* game = layer();
    startRound();
    keepHeroSafe();
    std::set<Shuriken*> seen;
    std::set<Shuriken*> activeBefore;
    size_t spawned = 0;  // shurikens that joined the active list
    for (int frame = 0; frame < 480; ++frame) {
        step();
        std::set<Shuriken*> activeNow(game->shurikens.begin(), game->shurikens.end());
        for (Shuriken* s : activeNow) {
            // A shuriken that is in the list now but was not a frame ago counts as spawned, also
            // when the same object has been there before.
            if (activeBefore.count(s) == 0) ++spawned;
            seen.insert(s);
        }
        activeBefore.swap(activeNow);
    }
    // The starting tap's frame and the 480 here make 481, and one spawn every 36 frames gives 13.
    EXPECT_EQ(spawned, 13u);
    EXPECT_LT(seen.size(), spawned) << "shurikens that left the screen came back from the pool";
    EXPECT_GT(poolSize(), 0u);
    ASSERT_FALSE(game->shurikens.empty());

    // A reward mid-play leaves the scene: every active shuriken is pooled
    // before the next layer exists.
    const std::vector<Shuriken*> active(game->shurikens.begin(), game->shurikens.end());
    const size_t pooledBefore = poolSize();
    // The reward leaves the scene within this call. The checks below run before any further frame,
    // so pooling must not wait for the fade.
    game->update_AwardedVideo_Reward(AD_VUNGLE, 100);
    EXPECT_TRUE(game->shurikens.empty());
    EXPECT_EQ(poolSize(), pooledBefore + active.size());
    for (Shuriken* s : active) {
        EXPECT_EQ(s->getParent(), nullptr);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    }
    step(40);  // the fade
    Scene_MainGame* next = layer();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, game);
    EXPECT_EQ(next->shurikens.size(), 0u) << "the leaving layer spawned nothing more";

    startRound();
    // The starting frame and these 36 make 37, enough for the first spawn and too few for the
    // second at 72.
    step(36);
    ASSERT_EQ(next->shurikens.size(), 1u);
    EXPECT_EQ(seen.count(next->shurikens[0]), 1u) << "the next round reuses pooled shurikens";
}

TEST_F(RoundFixture, AShurikenLeavesTheListOfItsOwnLayerWhateverTheInstance) {
    launchRound();
    emptyPool();
    Scene_MainGame* first = layer();
    Shuriken* a = placeShuriken(first, Vec2(100.0f, 600.0f));
    Shuriken* b = placeShuriken(first, Vec2(200.0f, 600.0f));

    // A second game layer is made while the first still holds shurikens.
    engine::RefPtr<engine::Scene> nextScene(Scene_MainGame::createScene());
    Scene_MainGame* second = Scene_MainGame::getInstance();
    ASSERT_NE(second, first);
    Shuriken* c = placeShuriken(second, Vec2(300.0f, 600.0f));

    a->pushBackToPool();
    EXPECT_FALSE(first->shurikens.contains(a));
    EXPECT_TRUE(first->shurikens.contains(b));
    EXPECT_EQ(second->shurikens.size(), 1u);

    first->releaseGame();
    EXPECT_TRUE(first->shurikens.empty());
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(second->shurikens.contains(c));
    // The second layer filled the pool and took c from it; a and b came back.
    EXPECT_EQ(poolSize(), Scene_MainGame::kShurikensPrefilled + 1);
    EXPECT_EQ(Scene_MainGame::getInstance(), second);

    // A layer that goes away takes the instance with it instead of leaving
    // it dangling.
    nextScene.reset();
    step();
    EXPECT_EQ(Scene_MainGame::ownerOf(nullptr), nullptr);
}

TEST_F(RoundFixture, RetryAndRewardBothStartAgainFromTheReadyScreen) {
    launchRound();
    struct Case {
        const char* name;
        bool byRetryButton;  // else a rewarded video completes mid-play
        const char* bestShown;
    };
    for (const Case& c : {Case{"retry button", true, "5"}, Case{"reward", false, "5"}}) {
        SCOPED_TRACE(c.name);
        settings().setInt("Hi_Score_1", 3);
        freshRound();
        Scene_MainGame* old = layer();
        startRound();
        keepHeroSafe();
        for (int i = 0; i < 5; ++i) old->updateScore();
        step(60);
        if (c.byRetryButton) {
            old->hero->setPositionY(bandBottom() + 50.0f);
            placeShuriken(old, old->hero->getPosition());
            step(61);
            ASSERT_TRUE(old->gameOverButtons[1]->isVisible());
            tapAt(W() / 2.0f, 196.0f);
        } else {
            old->update_AwardedVideo_Reward(AD_VUNGLE, 100);
        }
        step(60);
        Scene_MainGame* next = layer();
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next, old);
        EXPECT_EQ(Scene_MainGame::getInstance(), next);
        EXPECT_TRUE(next->isRunning());
        EXPECT_FALSE(next->isStarted);
        EXPECT_FALSE(next->isGameOver);
        EXPECT_EQ(next->score, 0);
        EXPECT_EQ(next->lblScore->getString(), "0");
        EXPECT_EQ(next->lblBest->getString(), c.bestShown);
        EXPECT_TRUE(next->shurikens.empty());
        const bool visibleOnReady[] = {true, false, true, false};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(next->gameOverButtons[i]->isVisible(), visibleOnReady[i]) << i;
        EXPECT_FALSE(next->hero->getIsDead());
        EXPECT_EQ(settings().getInt("Gun"), 5) << "the round's score counts either way";
        settings().setInt("Gun", 0);
    }
}

TEST_F(RoundFixture, ButtonsBeforeTheRoundTakeTheTapAndTheBackKeyDoesNothing) {
    launchRound();
    Scene_MainGame* game = layer();
    back();
    step();
    EXPECT_FALSE(game->isStarted);
    EXPECT_TRUE(game->isRunning());

    // Share on the ready screen: the button runs and the round does not start.
    tapAt(W() / 2.0f + 190.0f, 196.0f);
    // The button has to consume the tap, since a tap elsewhere on the ready screen starts the
    // round.
    step(10);
    EXPECT_FALSE(game->isStarted);
    EXPECT_EQ(countTrace("message \"Error\""), 1u) << "no network in tests";
    EXPECT_EQ(countTrace("sound \"Sound/button.mp3\""), 1u);
}

TEST_F(RoundFixture, GameOverButtonsAppearAfterASecondAndTheMovieAsksForAVideo) {
    launchRound();
    Scene_MainGame* game = layer();
    startRound();
    back();
    step();
    EXPECT_TRUE(game->isStarted) << "the back key changes nothing during a round";
    for (engine::Node* button : game->gameOverButtons) EXPECT_FALSE(button->isVisible());

    placeShuriken(game, game->hero->getPosition());
    step();
    ASSERT_TRUE(game->isGameOver);
    step(59);
    EXPECT_FALSE(game->gameOverButtons[1]->isVisible());
    step(1);
    for (engine::Node* button : game->gameOverButtons) EXPECT_TRUE(button->isVisible());

    // Taps are locked now; the buttons still work.
    tapNow(W() - 10.0f, H() / 4.0f);
    EXPECT_EQ(countTrace(kJumpSound), 0u);
    // Without a video ready the movie button is dimmed and asks for nothing;
    // once one is ready it lights up and asks for it.
    g_video_type = "vungle";
    step();
    auto* movie = dynamic_cast<CustomButton*>(game->gameOverButtons[3]);
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->getEnabled());
    EXPECT_LT(movie->getNormalImage()->getOpacity(), 255);
    tapAt(W() / 2.0f, H() / 2.0f);
    step(10);
    EXPECT_EQ(countTrace("\"module/VungleAd\" \"showAwardedVideo\""), 0u);
    g_is_awarded_video_Vungle_init_success = true;
    step();
    EXPECT_TRUE(movie->getEnabled());
    EXPECT_EQ(movie->getNormalImage()->getOpacity(), 255);
    tapAt(W() / 2.0f, H() / 2.0f);
    step(10);
    g_video_type.clear();
    g_is_awarded_video_Vungle_init_success = false;
    EXPECT_EQ(countTrace("\"module/VungleAd\" \"showAwardedVideo\""), 1u);
}

}  // namespace

namespace {

// Leaving through the home button must pool the active shurikens just as a retry does, although no
// new game layer follows.
TEST_F(RoundFixture, HomeLeavesForTheMenuWithTheShurikensPooled) {
    launchRound();
    Scene_MainGame* game = layer();
    startRound();
    keepHeroSafe();
    step(120);
    ASSERT_FALSE(game->shurikens.empty());
    // Both counts are taken before the hit, so they form a lower limit: the shuriken placed below
    // and later spawns can only add to what ends up pooled.
    const size_t active = game->shurikens.size();
    const size_t pooledBefore = poolSize();
    game->hero->setPositionY(bandBottom() + 50.0f);
    placeShuriken(game, game->hero->getPosition());
    step(61);
    tapAt(W() / 2.0f - 190.0f, 196.0f);
    step(60);
    EXPECT_EQ(countTrace("scene Scene_MainMenu"), 1u);
    EXPECT_EQ(layer(), nullptr) << "the menu runs";
    // The placed one and the ones spawned since were active too.
    EXPECT_GE(poolSize(), pooledBefore + active);
}

TEST_F(RoundFixture, ARewardEndsTheRoundInPlayAsAGameOverWouldBeforeStartingAgain) {
    launchRound();
    struct Case {
        const char* name;
        bool started;
        bool overAlready;
        bool offerWall;  // else a rewarded video
        int gunAfter, bestAfter;
        size_t gunWrites;
    };
    // Each starts from a best of 3 and a balance of 10; a round scores 4.
    const Case cases[] = {
        {"video mid-round", true, false, false, 14, 4, 1},
        {"offer wall mid-round", true, false, true, 14, 4, 1},
        {"on the ready screen", false, false, false, 10, 3, 0},
        {"after the game over", true, true, false, 14, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setInt("Hi_Score_1", 3);
        settings().setInt("Gun", 10);
        freshRound();
        Scene_MainGame* game = layer();
        if (c.started) {
            startRound();
            keepHeroSafe();
        }
        if (c.started) {
            for (int i = 0; i < 4; ++i) game->updateScore();
        }
        if (c.overAlready) game->gameOver();
        engine().trace().clearCaptured();
        if (c.offerWall) {
            game->update_OfferWall_Reward(AD_TAPJOY, 50);
        } else {
            game->update_AwardedVideo_Reward(AD_VUNGLE, 100);
        }
        step(90);
        EXPECT_EQ(settings().getInt("Gun"), c.gunAfter);
        EXPECT_EQ(settings().getInt("Hi_Score_1"), c.bestAfter);
        EXPECT_EQ(countTrace(" set Gun "), c.gunWrites) << "saved once in all";
        EXPECT_EQ(countTrace("\"showInterstitial\""), 0u) << "the round left at once shows no game-over screen";
        Scene_MainGame* next = layer();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, game);
        EXPECT_FALSE(next->isStarted);
    }
}

TEST_F(RoundFixture, AHeroKilledInTheAirCollectsNoCoinAfterTheScoreIsSaved) {
    launchRound();
    settings().setInt("Gun", 10);
    Scene_MainGame* game = layer();
    Hero* hero = game->hero;
    startRound();
    tapNow(W() - 10.0f, H() / 2.0f);  // jump
    step(3);
    ASSERT_FALSE(hero->getCanJump());
    placeShuriken(game, hero->getPosition());
    step();
    ASSERT_TRUE(hero->getIsDead());
    ASSERT_TRUE(game->isGameOver);
    ASSERT_FALSE(hero->getCanJump()) << "still in the air";
    EXPECT_EQ(settings().getInt("Gun"), 10);

    // The coin sits in the falling hero's way for the rest of the arc.
    for (int frame = 0; frame < 30; ++frame) {
        if (!game->coin->isVisible()) game->coin->setup();
        game->coin->setPosition(hero->getPosition());
        step();
    }
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->lblScore->getString(), "0");
    EXPECT_EQ(settings().getInt("Gun"), 10);
    EXPECT_EQ(countTrace(kScoreSound), 0u);
}

}  // namespace
