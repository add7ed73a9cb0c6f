// Steps a scene of 1,000 nodes that all have running actions, a per-frame
// hook and keyed timers, the way a busy round of the game looks. Reports the
// time per frame and the heap allocations per frame once warmed up (counted
// by replacing the malloc family); the goal is zero.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/action_manager.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace {

using namespace engine;

// A moving thing with its own time base, like the game's objects.
class Mover : public Node {
public:
    bool init() override {
        if (!Node::init()) return false;
        own_ = Scheduler::create();
        own_->retain();
        actions_ = ActionManager::create();
        actions_->retain();
        Scheduler* own = own_;
        ActionManager* actions = actions_;
        Engine::instance()->getScheduler()->scheduleUpdate(own, 0, false, [own](float dt) { own->update(dt); });
        own_->scheduleUpdate(actions, 0, false, [actions](float dt) { actions->update(dt); });
        setActionManager(actions_);
        return true;
    }
    ~Mover() override {
        Engine::instance()->getScheduler()->unscheduleUpdate(own_);
        own_->release();
        actions_->release();
    }
    void setSpeed(float s) { own_->setTimeScale(s); }
    void update(float dt) override { setPositionX(getPositionX() + dt); }
    int ticks = 0;

private:
    Scheduler* own_ = nullptr;
    ActionManager* actions_ = nullptr;
};

struct World {
    Engine engine;
    World() : engine(config()) {
        Scene* scene = Scene::create();
        engine.runWithScene(scene);
        for (int i = 0; i < 1000; ++i) {
            Mover* m = create<Mover>();
            m->setSpeed(0.75f + 0.5f * static_cast<float>(i % 11) / 10.0f);
            scene->addChild(m, i % 7);
            m->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.0f)));
            m->runAction(RepeatForever::create(Sequence::create({
                JumpBy::create(0.4f, Vec2(10.0f, 0.0f), 30.0f, 1),
                CallBack::create([m] { ++m->ticks; }),
                MoveBy::create(0.3f, Vec2(-10.0f, 0.0f)),
                Delay::create(0.1f),
            })));
            m->scheduleUpdate();
            m->schedule([m](float) { ++m->ticks; }, 0.6f, "spawn");
            m->schedule([m](float) { ++m->ticks; }, 0.0f, "every");
        }
    }
    static EngineConfig config() {
        setLogThreshold(LogLevel::Warning);
        return EngineConfig{};
    }
};

void BM_CoreFrame1000Nodes(benchmark::State& state) {
    World world;
    for (int i = 0; i < 240; ++i) world.engine.stepFrame();  // warm up: every path has run, every vector grown

    uint64_t frames = 0;
    bench::startCountingAllocations();
    for (auto _ : state) {
        world.engine.stepFrame();
        ++frames;
    }
    const size_t allocations = bench::stopCountingAllocations();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_CoreFrame1000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
