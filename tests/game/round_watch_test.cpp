// Runs in the game: the round that sets the best score is kept, the menu
// plays it by itself after 1,800 idle frames and gives way to the first
// tap, and a watched round ends on "Play this seed", which deals the same
// round again for the player. Nothing played back is stored.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "build_info.h"
#include "engine/core/files.h"
#include "engine/host/run_text.h"
#include "menu/Scene_MainMenu.h"
#include "round_fixture.h"

namespace {

class RoundWatch : public RoundFixture {
protected:
    std::string bestRunPath() { return dataDir() + "/" + Scene_MainGame::kBestRunFile; }
    std::string keptRun() {
        // The run is written off the frame: wait for it first.
        if (Scene_MainGame* game = layer()) {
            EXPECT_TRUE(game->waitUntilRunKept());
        }
        std::string text, why;
        engine::readRegularFile(bestRunPath(), text, why, engine::kMaxRunTextBytes + 1);
        return text;
    }
    // Plays the round on screen from its start to its game over with `points`.
    void playToGameOver(int points) {
        startRound();
        Scene_MainGame* game = layer();
        ASSERT_NE(game, nullptr);
        tapNow(W() * 0.75f, H() / 2.0f);  // one jump, so the run has an action
        for (int i = 0; i < points; ++i) game->updateScore();
        step(20);
        placeShuriken(game, game->hero->getPosition());
        for (int i = 0; i < 10 && !game->isGameOver; ++i) step();
        ASSERT_TRUE(game->isGameOver);
    }
    void showMenu() {
        if (Scene_MainGame* old = layer()) old->prepareForChangeScene();
        engine().replaceScene(Scene_MainMenu::createScene());
        step();
    }
    Scene_MainMenu* runningMenu() {
        engine::Scene* scene = runningScene();
        return scene != nullptr ? dynamic_cast<Scene_MainMenu*>(scene->getChildByTag(kLayerAllTag)) : nullptr;
    }
    // The game layer made last, if any: never makes one.
    static Scene_MainGame* lastGameLayer() { return Scene_MainGame::ownerOf(nullptr); }
};

}  // namespace

TEST_F(RoundWatch, ARoundEndedJustBeforeTheGameEndsIsStillKept) {
    // Its run is handed over a frame after the game over and written off
    // the main thread; the game ends right on that frame.
    options().recordRoundFile = dataDir() + "/round.txt";
    launchRound();
    playToGameOver(2);
    const std::string expected = engine::encodeRun(layer()->roundRun()) + "\n";
    launchRound();  // the game before ends here; this one reads what it left
    std::string text, why;
    engine::readRegularFile(options().recordRoundFile, text, why, engine::kMaxRunTextBytes + 2);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(keptRun(), expected);
}

TEST_F(RoundWatch, ARunThatCannotBeWrittenIsNotKeptAndTheGameGoesOn) {
    // --record-round into a "folder" that is a plain file: no run can go there.
    const std::string blocker = dataDir() + "/not-a-folder";
    { std::ofstream(blocker) << "x"; }
    options().recordRoundFile = blocker + "/round.txt";
    launchRound();
    playToGameOver(2);
    Scene_MainGame* game = layer();
    EXPECT_FALSE(game->waitUntilRunKept());
    // The best run still goes beside the settings, and the round plays on.
    std::string best, why;
    engine::readRegularFile(bestRunPath(), best, why, engine::kMaxRunTextBytes + 1);
    engine::RoundRun run;
    EXPECT_EQ(engine::decodeRun(best, build_info::kVersion, run), engine::RunError::None);
    step(90);
    EXPECT_TRUE(game->gameOverButtons[1]->isVisible());
}

TEST_F(RoundWatch, TheBestRoundIsKeptAndTheIdleMenuPlaysItUntilATap) {
    launchRound();
    playToGameOver(3);
    const std::string kept = keptRun();
    engine::RoundRun run;
    ASSERT_EQ(engine::decodeRun(kept, build_info::kVersion, run), engine::RunError::None) << kept;
    EXPECT_EQ(run.seed, layer()->roundRun().seed);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.front().action, engine::RunAction::Jump);

    // A lower score leaves the best round as it is.
    freshRound();
    playToGameOver(1);
    EXPECT_EQ(keptRun(), kept);

    showMenu();
    ASSERT_NE(runningMenu(), nullptr);
    const std::string stored = runtime().settingsJson();
    step(static_cast<int>(Scene_MainMenu::kAttractIdleFrames) - 1);
    Scene_MainGame* before = lastGameLayer();
    EXPECT_TRUE(before == nullptr || before->playback() == Scene_MainGame::Playback::Player);
    step();
    Scene_MainGame* attract = lastGameLayer();
    ASSERT_NE(attract, nullptr);
    ASSERT_EQ(attract->playback(), Scene_MainGame::Playback::Attract);
    EXPECT_EQ(attract->roundRun().seed, run.seed);
    step(31);  // the fade
    ASSERT_EQ(layer(), attract);
    EXPECT_EQ(countTrace("\"Tap to play\""), 0u);  // a label, not an effect
    step(60);
    EXPECT_TRUE(attract->isStarted) << "the run's starting tap came";

    tapAt(W() / 2.0f, H() / 2.0f);
    step();  // the tap's frame
    step();  // the menu's, at once
    EXPECT_NE(runningMenu(), nullptr);
    EXPECT_EQ(runtime().settingsJson(), stored);
    EXPECT_EQ(keptRun(), kept);
}

TEST_F(RoundWatch, InputAnOpenPanelOrALostFocusPutsTheMenusOwnRoundOff) {
    // The whole game, whose window hooks stop the loop in the background.
    launchGame();
    for (int i = 0; i < 600 && (runningMenu() == nullptr || !runningMenu()->isRunning()); ++i) step();
    Scene_MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    const int idle = static_cast<int>(Scene_MainMenu::kAttractIdleFrames);
    menu->showHero(true);
    step(idle + 100);
    EXPECT_EQ(lastGameLayer(), nullptr) << "the shop is open";
    menu->showHero(false);
    runtime().enterBackground();
    step(idle + 100);
    EXPECT_EQ(lastGameLayer(), nullptr) << "the window is in the background";
    runtime().enterForeground();
    step(1000);
    engine().input().queue(engine::InputDispatcher::EventKind::PointerMoved, 0, engine::Vec2(1.0f, 1.0f));
    step(static_cast<int>(Scene_MainMenu::kAttractIdleFrames) - 2);
    EXPECT_NE(runningMenu(), nullptr);
    EXPECT_EQ(lastGameLayer(), nullptr) << "the count started over with the pointer's move";
    step(3);
    ASSERT_NE(lastGameLayer(), nullptr);
    // Without a best round the self-playing player's plays.
    EXPECT_EQ(lastGameLayer()->playback(), Scene_MainGame::Playback::Attract);
    EXPECT_FALSE(lastGameLayer()->roundRun().events.empty());
}

TEST_F(RoundWatch, AWatchedRoundStoresNothingAndOffersItsSeed) {
    launchRound();
    playToGameOver(2);
    const engine::RoundRun played = layer()->roundRun();
    const std::string stored = runtime().settingsJson();
    const size_t soundsBefore = countTrace("sound");
    const size_t writesBefore = countTrace(" set ");

    layer()->prepareForChangeScene();
    engine().replaceScene(Scene_MainGame::createWatchScene(played, Scene_MainGame::Playback::Watch));
    step();
    Scene_MainGame* watched = layer();
    ASSERT_NE(watched, nullptr);
    ASSERT_EQ(watched->playback(), Scene_MainGame::Playback::Watch);
    // The run's starting tap and jump come; the viewer's taps (turns) do nothing.
    const bool facing = watched->hero->isFlippedX();
    for (int i = 0; i < 5; ++i) tapNow(W() * 0.25f, H() / 2.0f);
    EXPECT_TRUE(watched->isStarted);
    EXPECT_EQ(watched->hero->isFlippedX(), facing);
    EXPECT_GT(countTrace("sound"), soundsBefore) << "the run's jump";
    step(20);
    // The shuriken the test put on the hero the first time, once more.
    placeShuriken(watched, watched->hero->getPosition());
    for (int i = 0; i < 10 && !watched->isGameOver; ++i) step();
    ASSERT_TRUE(watched->isGameOver);
    EXPECT_EQ(watched->score, 0) << "the first round's points were the test's, not the run's";
    step(61);
    EXPECT_EQ(countTrace(" set "), writesBefore);
    EXPECT_EQ(runtime().settingsJson(), stored);

    // "Play this seed": the player's own round on the run's seed.
    tapNow(W() / 2.0f, H() / 2.0f);
    step(40);
    Scene_MainGame* next = layer();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, watched);
    EXPECT_EQ(next->playback(), Scene_MainGame::Playback::Player);
    EXPECT_EQ(next->roundRun().seed, played.seed);
}

TEST_F(RoundWatch, ARunThatEndsPausedStillEndsWhenWatched) {
    // A reward's new round can end a paused round: its run stops on a pause.
    launchRound();
    engine::RoundRun run;
    run.version = build_info::kVersion;
    run.seed = 5;
    run.width = 640;
    run.height = 1136;
    run.events = {{10, engine::RunAction::Pause}};
    run.lastFrame = 12;
    layer()->prepareForChangeScene();
    engine().replaceScene(Scene_MainGame::createWatchScene(run, Scene_MainGame::Playback::Watch));
    step();
    Scene_MainGame* watched = layer();
    ASSERT_NE(watched, nullptr);
    keepHeroSafe();
    step(30);
    EXPECT_TRUE(watched->isPaused());
    step(60);
    EXPECT_TRUE(watched->isGameOver);
    EXPECT_FALSE(watched->isPaused());
    EXPECT_FALSE(engine().isLoopStopped());
}
