// The self-playing player on the whole game, from the intro on: it plays
// round after round through the real touch path, and the same seeds play
// the same game.
#include <string>
#include <vector>

#include "game/AutoPlayer.h"
#include "game/Object_Pool.h"
#include "game/Shuriken.h"
#include "game_fixture.h"

namespace {

class AutoPlay : public GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        Object_Pool<Shuriken>::clearPool();
    }

    struct Result {
        int rounds = 0;
        int32_t balance = 0, best = 0;
        std::vector<std::string> trace;
    };
    Result play(uint32_t seed, int frames) {
        Object_Pool<Shuriken>::clearPool();
        options().seed = seed;
        launchGame();
        AutoPlayer player(seed);
        for (int i = 0; i < frames; ++i) {
            player.update(engine());
            step();
        }
        Result r;
        r.rounds = player.roundsPlayed();
        r.balance = settings().getInt("Gun");
        r.best = settings().getInt("Hi_Score_1");
        r.trace = traceLines();
        // The next run starts fresh: the writer thread may still be replacing
        // the file with this run's last values, so it finishes first.
        EXPECT_TRUE(settings().waitUntilWritten());
        std::filesystem::remove(dataDir() + "/settings.xml");
        return r;
    }
};

TEST_F(AutoPlay, PlaysRoundAfterRoundAndTheSameSeedPlaysTheSameGame) {
    const Result first = play(7, 30000);
    EXPECT_GE(first.rounds, 10);
    EXPECT_GT(first.best, 0) << "it scores now and then";
    EXPECT_GE(first.balance, first.best);

    const Result again = play(7, 30000);
    EXPECT_EQ(again.rounds, first.rounds);
    EXPECT_EQ(again.balance, first.balance);
    EXPECT_TRUE(again.trace == first.trace) << "the same seed, another game";
}

TEST_F(AutoPlay, TheAutoplayOptionPlaysTheWholeGame) {
    Object_Pool<Shuriken>::clearPool();
    options().autoplay = true;
    launchGame();
    step(30000);
    EXPECT_GE(traceMatching(" scene Scene_MainGame").size(), 10u) << "round after round, from the menu on";
    EXPECT_GT(settings().getInt("Hi_Score_1"), 0);
}

}  // namespace
