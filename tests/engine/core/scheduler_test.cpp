// Timers and per-frame callbacks: which frame each one fires on.
#include "engine/core/scheduler.h"

#include <string>
#include <vector>

#include "core_support.h"
#include "engine/core/node.h"

using namespace engine;
using core_test::EngineTest;

namespace {

// Updates of one scheduler at the engine's pace; returns the 1-based update
// numbers on which `key` fired.
std::vector<int> firingUpdates(float interval, unsigned repeat, float delay, int updates, float timeScale = 1.0f) {
    // A new scheduler for each call, so no timer or elapsed time carries over from one table row
    // to the next.
    Scheduler scheduler;
    scheduler.setTimeScale(timeScale);
    std::vector<int> fired;
    int current = 0;
    // Only the address matters: together with the key it identifies the timer.
    int target = 0;
    // The callback captures current by reference, and the loop below uses that same variable as
    // its counter. Each firing therefore records the number of the update in progress.
    scheduler.schedule([&](float) { fired.push_back(current); }, &target, interval, repeat, delay, false, "k");
    for (current = 1; current <= updates; ++current) scheduler.update(1.0f / 60.0f);
    return fired;
}

}  // namespace

TEST(Scheduler, KeyedCallbacksFireOnExactUpdates) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        float timeScale;
        std::vector<int> expected;
    };
    // At 60 updates a second, 0.6 s is 36 updates. A delay of 0.25 s fires at update 15, then 0.5
    // s adds 30 each time: 45 and 75, so a repeat of 2 means three firings. A time scale of 2
    // halves the wait from 60 to 30.
    const Case cases[] = {
        {"every 0.6 s", 0.6f, Scheduler::kRepeatForever, 0.0f, 1.0f, {36, 72, 108, 144, 180}},
        {"once after 1 s", 0.0f, 0, 1.0f, 1.0f, {60}},
        {"every update", 0.0f, Scheduler::kRepeatForever, 0.0f, 1.0f, {1, 2, 3, 4, 5}},
        {"delay then interval, twice more", 0.5f, 2, 0.25f, 1.0f, {15, 45, 75}},
        {"once after 1 s at time scale 2", 0.0f, 0, 1.0f, 2.0f, {30}},
    };
    for (const Case& c : cases) {
        // The twenty spare updates would reveal a finite timer that fires once too often.
        const int updates = c.expected.back() + 20;
        std::vector<int> fired = firingUpdates(c.interval, c.repeat, c.delay, updates, c.timeScale);
        // An endless timer goes on firing in the spare updates: the every-update case records 25
        // entries and is cut to 5. The min keeps resize from padding a list that came out too
        // short with zeros.
        if (c.repeat == Scheduler::kRepeatForever) fired.resize(std::min(fired.size(), c.expected.size()));
        EXPECT_EQ(fired, c.expected) << c.what;
    }
}

TEST(Scheduler, PerFrameCallbacksByPriorityThenKeyedCallbacks) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    // Registered first but expected last, since keyed callbacks run after the per-frame ones
    // whatever the order of registration.
    scheduler.schedule([&](float) { order.push_back("keyed"); }, &d, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "k");
    scheduler.scheduleUpdate(&a, 5, false, [&](float) { order.push_back("a5"); });
    scheduler.scheduleUpdate(&b, -1, false, [&](float) { order.push_back("b-1"); });
    scheduler.scheduleUpdate(&c, 5, false, [&](float) { order.push_back("c5"); });
    scheduler.update(1.0f / 60.0f);
    // Lower priority numbers run first. a and c share priority 5 and keep the order in which they
    // were added.
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5", "c5", "keyed"}));

    // A target's second per-frame callback replaces its first.
    order.clear();
    // The target is what identifies a per-frame callback, so "a5" vanishes and the new one moves
    // to the front with its own priority.
    scheduler.scheduleUpdate(&a, -10, false, [&](float) { order.push_back("a-10"); });
    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"a-10", "b-1", "c5", "keyed"}));
}

TEST(Scheduler, ChangesMadeInsideCallbacksAreSafe) {
    Scheduler scheduler;
    int self = 0, other = 0, added = 0;
    int selfCalls = 0, otherCalls = 0, addedCalls = 0;
    scheduler.schedule(
        [&](float) {
            ++selfCalls;
            // The callback goes on using its captured references after this call, so its function
            // object must outlive its own registration.
            scheduler.unschedule("self", &self);    // removes itself
            // "other" was registered after "self", so its turn in this update is still to come and
            // must be skipped.
            scheduler.unschedule("other", &other);  // and one not yet reached
            scheduler.schedule([&](float) { ++addedCalls; }, &added, 0.0f, Scheduler::kRepeatForever, 0.0f, false,
                               "added");
            // The same target gets a keyed and a per-frame callback, both adding to addedCalls.
            // Neither may run in the current update, and the next one raises the count by 2.
            scheduler.scheduleUpdate(&added, 0, false, [&](float) { ++addedCalls; });
        },
        &self, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "self");
    scheduler.schedule([&](float) { ++otherCalls; }, &other, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "other");

    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(addedCalls, 0) << "added during an update, first called in the next";
    EXPECT_FALSE(scheduler.isScheduled("self", &self));
    EXPECT_TRUE(scheduler.isScheduled("added", &added));

    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 2);

    // Removing everything from inside a callback.
    scheduler.scheduleUpdate(&self, 0, false, [&](float) { scheduler.unscheduleAll(); });
    scheduler.update(1.0f / 60.0f);
    // Read after the update that cleared everything, because "added" may still have had its turn
    // earlier in that update. Only calls made later would be wrong.
    const int before = addedCalls;
    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(addedCalls, before);
    EXPECT_FALSE(scheduler.isScheduled("added", &added));
}

TEST(Scheduler, RescheduleKeepsCallbackAndPauseKeepsProgress) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, Scheduler::kRepeatForever, 0.0f, false, "k");
    // Half of the one-second interval passes, so nothing has fired when the timing changes.
    for (int i = 0; i < 30; ++i) scheduler.update(1.0f / 60.0f);
    // New timing, no callback given: the old one stays and the count restarts.
    scheduler.schedule(nullptr, &target, 0.25f, Scheduler::kRepeatForever, 0.0f, false, "k");
    // The new interval of 0.25 s needs 15 updates. Fourteen must stay silent; had the earlier half
    // second been carried over, the timer would have fired already.
    for (int i = 0; i < 14; ++i) scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);

    scheduler.pauseTarget(&target);
    // Paused updates must not count towards the interval. After resuming, the next firing again
    // takes 15 updates, and exactly one is seen.
    for (int i = 0; i < 100; ++i) scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    scheduler.resumeTarget(&target);
    for (int i = 0; i < 15; ++i) scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
}

class NodeTimers : public EngineTest {};

TEST_F(NodeTimers, NodeCallbacksRunOnlyWhileInTheScene) {
    RefPtr<Node> node(Node::create());
    int ticks = 0, updates = 0;
    // Overrides the per-frame hook that scheduleUpdate() turns on, while the plain node beside it
    // uses a keyed timer. The two routes are checked side by side.
    struct Counting : Node {
        int* updates = nullptr;
        void update(float) override { ++*updates; }
    };
    // Held by a RefPtr because frames run before the node has a parent to hold it.
    RefPtr<Counting> hooked(create<Counting>());
    hooked->updates = &updates;
    hooked->scheduleUpdate();
    node->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    step(3);
    EXPECT_EQ(ticks, 0) << "not in the scene yet";
    EXPECT_EQ(updates, 0);

    scene_->addChild(node.get());
    scene_->addChild(hooked.get());
    step(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(updates, 3);

    node->removeFromParentAndCleanup(false);  // kept, paused
    // This node stays in the scene and stops because its callback is withdrawn; the other stops
    // because it leaves.
    hooked->unscheduleUpdate();
    step(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(updates, 3);
    // The timer was kept when the node left, so it runs again from the first frame without being
    // scheduled a second time.
    scene_->addChild(node.get());
    step(1);
    EXPECT_EQ(ticks, 4);

    node->removeFromParent();  // with clean-up: the timer is gone
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(NodeTimers, OnceCallbackFiresOnceOnItsFrame) {
    // The tag serves as the record of the frame on which the callback ran.
    scene_->scheduleOnce([&](float) { scene_->setTag(static_cast<int>(frame())); }, 1.0f, "once");
    const int64_t start = frame();
    // Runs far past the one second needed, so a second firing would overwrite the tag with a later
    // frame number.
    step(200);
    // One second is 60 frames, and start is itself the number of the first of them, hence the 59.
    EXPECT_EQ(scene_->getTag(), start + 59) << "the 60th frame after scheduling";
    EXPECT_FALSE(scene_->isScheduled("once"));
}
