// Frames of a busy round: the game scene live, the hero running and testing
// contact every frame, about ten shurikens bouncing, spawning and leaving
// through the pool. Reports the time per frame, the simulated frames per
// second and the heap allocations per frame once the pool is warm.
//
// Whole rounds played by a scripted player, from the starting tap through
// jumps, turns and coins to the game over, the retry button and the fade
// into the next round. Every round replays the same seed, so frame i of one
// round is frame i of the next; a frame's time is its median over the
// measured rounds. Goals: no allocation on a frame without a scene change,
// no frame slower than 20 us.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/scene.h"
#include "game/Coin.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "headless_game.h"

namespace {

constexpr size_t kBusy = 10;

// One round in play.
class BusyRound {
public:
    BusyRound() {
        game_.emplace("tarvo-round-bench", 2024u, [] { return Scene_MainGame::createScene(); });
        if (!game_->launched()) return;
        layer_ = Scene_MainGame::getInstance();

        // The starting tap, then the hero runs below the band: it keeps
        // testing every shuriken each frame but is never hit.
        game_->tap(480.0f, 568.0f);
        layer_->hero->setPositionY(50.0f);

        // Ten seconds of play warm the pool and every container.
        game_->settle(600, [this] { frame(); });
    }
    ~BusyRound() {
        game_.reset();  // the engine first: its scenes hand their shurikens back
        Object_Pool<Shuriken>::clearPool();
    }

    bool ok() const { return layer_ != nullptr && layer_->isStarted && !layer_->isGameOver; }
    size_t active() const { return layer_->shurikens.size(); }

    /// One frame, with the band topped up to ten shurikens the way the
    /// spawner brings them in.
    void frame() {
        while (layer_->shurikens.size() < kBusy) {
            Shuriken* s = Object_Pool<Shuriken>::addAChildFromPool(layer_, 0);
            if (s == nullptr) break;
            layer_->shurikens.pushBack(s);
            s->setup();
        }
        game_->step();
    }

private:
    std::optional<bench::HeadlessGame> game_;
    Scene_MainGame* layer_ = nullptr;
};

void BM_BusyRoundFrame(benchmark::State& state) {
    BusyRound round;
    if (!round.ok()) {
        state.SkipWithError("the round did not start");
        return;
    }
    size_t activeSum = 0;
    bench::startCountingAllocations();
    for (auto _ : state) {
        round.frame();
        activeSum += round.active();
    }
    const size_t allocations = bench::stopCountingAllocations();
    const double frames = static_cast<double>(state.iterations());
    state.counters["sim_fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["active_shurikens"] = static_cast<double>(activeSum) / frames;
    if (!round.ok()) state.SkipWithError("the round ended during the run");
}
BENCHMARK(BM_BusyRoundFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Plays the hero the way a careful player would: heads for a visible coin and
// jumps into it, turns away from a shuriken coming down close ahead. It
// decides from what is on screen only, so the same round plays the same way.
class ScriptedPlayer {
public:
    enum class Move { None, Turn, Jump };

    Move decide(const Scene_MainGame& layer) {
        if (cooldown_ > 0) {
            --cooldown_;
            return Move::None;
        }
        const Hero* hero = layer.hero;
        if (hero == nullptr || hero->getIsDead() || !hero->getCanJump()) return Move::None;
        const float x = hero->getPositionX();
        const float facing = hero->isFlippedX() ? -1.0f : 1.0f;
        for (size_t i = 0; i < layer.shurikens.size(); ++i) {
            const Shuriken* s = layer.shurikens[i];
            const float ahead = (s->getPositionX() - x) * facing;
            if (s->getPositionY() < 420.0f && ahead > 0.0f && ahead < 90.0f) return act(Move::Turn);
        }
        const Coin* coin = layer.coin;
        if (coin != nullptr && coin->isVisible()) {
            const float ahead = (coin->getPositionX() - x) * facing;
            if (ahead < -60.0f) return act(Move::Turn);
            if (ahead > 85.0f && ahead < 115.0f) return act(Move::Jump);
        }
        return Move::None;
    }

private:
    Move act(Move m) {
        cooldown_ = 8;
        return m;
    }
    int cooldown_ = 0;
};

struct FrameRecord {
    double us = 0.0;
    size_t allocations = 0;
    bool sceneChange = false;
};

// The round on the game scene, replayed from one seed each time.
class PlayedRounds {
public:
    static constexpr uint32_t kSeed = 77u;

    PlayedRounds() {
        game_.emplace("tarvo-round-played-bench", kSeed, [] { return Scene_MainGame::createScene(); });
        if (game_->launched()) waitForLiveRound(nullptr);
        stepsSoFar_ = 0;
    }
    ~PlayedRounds() {
        game_.reset();
        Object_Pool<Shuriken>::clearPool();
    }
    bool ok() const { return ok_; }
    int jumps = 0, turns = 0, coins = 0;

    /// One round: the starting tap, play until the hero is hit, the retry
    /// button once it shows, and the fade until the next round is live.
    std::vector<FrameRecord> play() {
        std::vector<FrameRecord> frames;
        frames.reserve(4096);
        engine::Engine& e = game_->engine();
        e.random().seed(kSeed);
        ScriptedPlayer player;
        Scene_MainGame* layer = Scene_MainGame::getInstance();
        const engine::Size win = e.getWinSize();
        const engine::Vec2 start(win.width * 0.75f, win.height / 2.0f);
        const engine::Vec2 left(win.width * 0.25f, win.height / 2.0f);
        const engine::Vec2 right(win.width * 0.75f, win.height / 2.0f);
        const float bandBottom = (win.height - 550.0f) / 2.0f;
        const engine::Vec2 retry(win.width / 2.0f, std::floor((bandBottom - 100.0f) / 2.0f + 100.0f));
        ok_ = false;

        tapAt(start, frames);
        int sinceOver = 0;
        const int startScore = layer->score;
        for (int guard = 0; guard < 60 * 120; ++guard) {
            if (layer->isGameOver) {
                if (++sinceOver == 70) {
                    tapAt(retry, frames);
                    break;
                }
                frames.push_back(step());
                continue;
            }
            switch (player.decide(*layer)) {
                case ScriptedPlayer::Move::Turn:
                    ++turns;
                    tapAt(left, frames);
                    break;
                case ScriptedPlayer::Move::Jump:
                    ++jumps;
                    tapAt(right, frames);
                    break;
                case ScriptedPlayer::Move::None:
                    frames.push_back(step());
                    break;
            }
        }
        coins += layer->score - startScore;
        if (sinceOver < 70) return frames;  // the round never ended
        ok_ = waitForLiveRound(layer, &frames);
        return frames;
    }

private:
    // A tap: the touch begins before one frame and ends before the next.
    void tapAt(engine::Vec2 p, std::vector<FrameRecord>& frames) {
        // Each tap is a new finger, as on a phone.
        ++touchId_;
        game_->touch(engine::InputDispatcher::EventKind::Began, touchId_, p.x, p.y);
        frames.push_back(step());
        game_->touch(engine::InputDispatcher::EventKind::Ended, touchId_, p.x, p.y);
        frames.push_back(step());
    }

    // A frame's time on the main thread's CPU clock: a preemption on a
    // shared machine does not count against it (the first round has one
    // sample a frame, no median to hide one).
    static double threadCpuUs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }

    FrameRecord step() {
        engine::Engine& e = game_->engine();
        const engine::Scene* sceneBefore = e.getRunningScene();
        const Scene_MainGame* layerBefore = Scene_MainGame::getInstance();
        const size_t allocationsBefore = bench::allocationsSoFar();
        // TARVO_BENCH_WHERE=N: the stack of each allocation of the first
        // round's frame N.
        const bool where = stepsSoFar_++ == whereFrame_;
        if (where) bench::printNextAllocations(100000);
        const double t0 = threadCpuUs();
        game_->step();
        const double t1 = threadCpuUs();
        if (where) bench::printNextAllocations(0);
        FrameRecord r;
        r.allocations = bench::allocationsSoFar() - allocationsBefore;
        r.us = t1 - t0;
        r.sceneChange = e.getRunningScene() != sceneBefore || Scene_MainGame::getInstance() != layerBefore;
        return r;
    }

    // Steps until a game layer other than `old` is the scene on screen
    // (the retry button answers after its press animation), plus a few
    // frames of its ready screen.
    bool waitForLiveRound(const Scene_MainGame* old, std::vector<FrameRecord>* frames = nullptr) {
        engine::Engine& e = game_->engine();
        for (int i = 0; i < 600; ++i) {
            const Scene_MainGame* layer = Scene_MainGame::getInstance();
            if (layer != nullptr && layer != old && e.getRunningScene() == layer->getParent()) {
                for (int k = 0; k < 10; ++k) {
                    FrameRecord r = step();
                    if (frames != nullptr) frames->push_back(r);
                }
                ok_ = true;
                return true;
            }
            FrameRecord r = step();
            if (frames != nullptr) frames->push_back(r);
        }
        return false;
    }

    std::optional<bench::HeadlessGame> game_;
    long stepsSoFar_ = 0;  // the steps since the first round began
    const long whereFrame_ =
        std::getenv("TARVO_BENCH_WHERE") != nullptr ? std::atol(std::getenv("TARVO_BENCH_WHERE")) : -1;
    bool ok_ = false;
    int touchId_ = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_RoundPlayed(benchmark::State& state) {
    PlayedRounds rounds;
    if (!rounds.ok()) {
        state.SkipWithError("the first round did not come up");
        return;
    }
    bench::startCountingAllocations();
    std::vector<std::vector<FrameRecord>> played;
    for (auto _ : state) {
        played.push_back(rounds.play());
        if (!rounds.ok()) {
            state.SkipWithError("a round did not end in a new round");
            break;
        }
    }
    bench::stopCountingAllocations();
    if (played.size() < 2) return;

    // The first round is a player's first: whatever the loading left to
    // pay is paid here. Its figures stand apart from the warm rounds'.
    double firstWorst = 0.0, firstWorstInPlay = 0.0;
    size_t firstAllocations = 0, firstPlayAllocations = 0;
    const bool explainFirst = std::getenv("TARVO_BENCH_FRAMES") != nullptr;
    for (size_t i = 0; i < played[0].size(); ++i) {
        const FrameRecord& f = played[0][i];
        if (explainFirst && (f.us > 20.0 || f.allocations > 0)) {
            std::fprintf(stderr, "first round, frame %zu: %.1f us, %zu allocations%s\n", i, f.us, f.allocations,
                         f.sceneChange ? " (scene change)" : "");
        }
        firstWorst = std::max(firstWorst, f.us);
        firstAllocations += f.allocations;
        if (f.sceneChange) continue;
        firstWorstInPlay = std::max(firstWorstInPlay, f.us);
        firstPlayAllocations += f.allocations;
    }
    const size_t measured = played.size() - 1;
    size_t frames = played[1].size();
    for (size_t r = 1; r < played.size(); ++r) frames = std::min(frames, played[r].size());
    bool sameLength = true;
    size_t playAllocations = 0, playFrames = 0, allAllocations = 0;
    for (size_t r = 1; r < played.size(); ++r) {
        sameLength = sameLength && played[r].size() == frames;
        for (const FrameRecord& f : played[r]) {
            allAllocations += f.allocations;
            if (f.sceneChange) continue;
            playAllocations += f.allocations;
            ++playFrames;
        }
    }
    double worst = 0.0;
    double worstInPlay = 0.0;  // the frames without a scene change
    std::vector<double> times;
    const bool explain = std::getenv("TARVO_BENCH_FRAMES") != nullptr;
    for (size_t i = 0; i < frames; ++i) {
        times.clear();
        for (size_t r = 1; r < played.size(); ++r) times.push_back(played[r][i].us);
        const double m = median(times);
        worst = std::max(worst, m);
        if (!played[1][i].sceneChange) worstInPlay = std::max(worstInPlay, m);
        // For finding the costly frames: those over the goal or allocating.
        if (explain && (m > 20.0 || played[1][i].allocations > 0)) {
            std::fprintf(stderr, "frame %zu: %.1f us, %zu allocations%s\n", i, m, played[1][i].allocations,
                         played[1][i].sceneChange ? " (scene change)" : "");
        }
    }
    const double rounds_ = static_cast<double>(played.size());
    state.counters["allocs_per_frame"] = playFrames > 0 ? static_cast<double>(playAllocations) / playFrames : 0.0;
    state.counters["allocs_per_round"] = static_cast<double>(allAllocations) / static_cast<double>(measured);
    state.counters["worst_frame_us"] = worst;
    state.counters["worst_play_frame_us"] = worstInPlay;
    state.counters["first_round_worst_frame_us"] = firstWorst;
    state.counters["first_round_worst_play_frame_us"] = firstWorstInPlay;
    state.counters["first_round_allocs"] = static_cast<double>(firstAllocations);
    state.counters["first_round_play_allocs"] = static_cast<double>(firstPlayAllocations);
    state.counters["frames_per_round"] = static_cast<double>(frames);
    state.counters["jumps_per_round"] = rounds.jumps / rounds_;
    state.counters["turns_per_round"] = rounds.turns / rounds_;
    state.counters["coins_per_round"] = rounds.coins / rounds_;
    state.SetLabel(sameLength ? "goals: allocs_per_frame 0, worst_frame_us <= 20, first_round_worst_frame_us <= 20"
                              : "rounds differed in length: not deterministic");
}
// Six rounds: the first (a player's first, reported apart), then five to
// take each frame's median over.
BENCHMARK(BM_RoundPlayed)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
