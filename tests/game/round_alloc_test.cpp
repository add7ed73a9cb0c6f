// A player's round allocates nothing once it is under way: not for the
// taps it records, not for its score, not at its game over, where the run
// is kept (--record-round and the best run) by a thread of its own. Heap
// allocations are counted on every thread, the keepers' too, with the
// counter the benchmarks use. The files kept are the run's text and a
// newline, as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/files.h"
#include "engine/host/run_text.h"
#include "round_fixture.h"

namespace {

class RoundAllocations : public RoundFixture {
protected:
    std::string recordPath() { return dataDir() + "/round.txt"; }
    std::string bestPath() { return dataDir() + "/" + Scene_MainGame::kBestRunFile; }
    static std::string readText(const std::string& path) {
        std::string text, why;
        engine::readRegularFile(path, text, why, engine::kMaxRunTextBytes + 2);
        return text;
    }

    // Does `work` and steps one frame, and notes the frame when they allocated.
    template <class Work>
    void countedStep(const char* what, int frame, Work work) {
        const size_t before = bench::allocationsSoFar();
        work();
        step();
        const size_t made = bench::allocationsSoFar() - before;
        if (made > 0)
            allocating_.push_back(std::string(what) + " frame " + std::to_string(frame) + ": " + std::to_string(made) +
                                  " allocations");
    }

    std::vector<std::string> allocating_;
};

}  // namespace

TEST_F(RoundAllocations, PlayFramesAfterTheFirstAllocateNothingThroughTheGameOver) {
    {
        // The counter sees an allocation at all (here, and under the
        // sanitizers, through their hooks).
        bench::startCountingAllocations();
        void* volatile block = std::malloc(64);
        std::free(block);
        ASSERT_EQ(bench::stopCountingAllocations(), 1u);
    }
    options().recordRoundFile = recordPath();
    launchRound();
    // A player's game keeps no trace; the fixture's own would allocate.
    engine().trace().captureInMemory(false);
    // What the intro loads before any round: the effects, decoded.
    SE_Manager::preloadAllSound();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        if (round > 0) freshRound();
        Scene_MainGame* game = layer();
        ASSERT_NE(game, nullptr);
        startRound();
        step();  // the first frame of play may still pay for a first use

        allocating_.clear();
        bench::startCountingAllocations();
        // Ten seconds of turns and jumps, shurikens and points: well over
        // the room any list would start with.
        for (int frame = 0; frame < 600; ++frame) {
            countedStep("play", frame, [&] {
                keepHeroSafe();  // jumps included
                if (frame % 6 == 0) tapAt(frame % 12 == 0 ? W() * 0.25f : W() * 0.75f, H() / 2.0f);
                if (frame % (50 - 10 * round) == 0) game->updateScore();
            });
        }
        ASSERT_FALSE(game->isGameOver);
        bench::stopCountingAllocations();
        game->hero->setPositionY(bandBottom());
        placeShuriken(game, game->hero->getPosition());  // the test's own hit, not counted
        bench::startCountingAllocations();
        // The hit, the game over with a new best, and the second until the
        // buttons show, while the keepers write.
        for (int frame = 0; frame < 70; ++frame) countedStep("game over", frame, [] {});
        bench::stopCountingAllocations();
        ASSERT_TRUE(game->isGameOver);
        EXPECT_TRUE(allocating_.empty()) << ::testing::PrintToString(allocating_);

        ASSERT_TRUE(game->waitUntilRunKept());
        const std::string expected = engine::encodeRun(game->roundRun()) + "\n";
        ASSERT_GT(game->roundRun().events.size(), 90u);
        EXPECT_EQ(readText(recordPath()), expected);
        // Each round scores more than the one before: each is the best.
        EXPECT_EQ(readText(bestPath()), expected);
    }
}
