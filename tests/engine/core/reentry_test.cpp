// Dropping a callback, action or listener can end the last owner of a node
// that has callbacks, actions and listeners of its own: the managers must be
// in order when that node's destructor calls back into them.
#include "core_support.h"
#include "engine/core/actions.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"

using namespace engine;
using core_test::EngineTest;

namespace {

class Reentry : public EngineTest {
protected:
    // Registers timers, actions and listeners for `node` (paused: it is not
    // in the scene), so its destructor has work to undo everywhere.
    void makeBusy(Node* node) {
        for (const char* key : {"a", "b", "c"}) node->schedule([](float) {}, 0.1f, key);
        node->scheduleUpdate();
        node->runAction(RepeatForever::create(RotateBy::create(1.0f, 10.0f)));
        node->runAction(MoveBy::create(5.0f, Vec2(1.0f, 1.0f)));
        engine_.input().addTouchListener(TouchListener::create(), node);
        engine_.input().addKeyListener(KeyListener::create(), node);
    }
    int marker = 0;
};

}  // namespace

TEST_F(Reentry, UnschedulingACallbackThatOwnsABusyNode) {
    {
        RefPtr<Node> owned(Node::create());
        engine_.getScheduler()->schedule([owned](float) {}, &marker, 0.0f, Scheduler::kRepeatForever, 0.0f, false,
                                         "holder");
        makeBusy(owned.get());  // its timers sit behind the holder
    }
    step();  // the pool lets go: the holder's capture is the node's last owner
    engine_.getScheduler()->unschedule("holder", &marker);
    int after = 0;
    scene_->schedule([&](float) { ++after; }, 0.0f, "after");
    step(2);
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(engine_.getScheduler()->isScheduled("holder", &marker));

    // The same from inside an update.
    {
        RefPtr<Node> owned(Node::create());
        engine_.getScheduler()->schedule([owned](float) {}, &marker, 0.0f, Scheduler::kRepeatForever, 0.0f, false,
                                         "holder");
        makeBusy(owned.get());
        scene_->schedule([this](float) { engine_.getScheduler()->unschedule("holder", &marker); }, 0.0f, "dropper");
    }
    step(3);
    EXPECT_FALSE(engine_.getScheduler()->isScheduled("holder", &marker));
}

TEST_F(Reentry, StoppingAnActionThatOwnsABusyNode) {
    {
        RefPtr<Node> owned(Node::create());
        scene_->runAction(Sequence::create({Delay::create(10.0f), CallBack::create([owned] {})}));
        makeBusy(owned.get());
    }
    Node* witness = Node::create();
    scene_->addChild(witness);
    witness->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    step();
    scene_->stopAllActions();
    step();
    EXPECT_NEAR(witness->getPositionX(), 2.0f, 1e-4f);
    EXPECT_EQ(scene_->getNumberOfRunningActions(), 0u);
}

TEST_F(Reentry, RemovingAListenerThatOwnsABusyNode) {
    int witnessed = 0;
    ListenerId holder = 0;
    {
        RefPtr<Node> owned(Node::create());
        makeBusy(owned.get());  // its listeners sit before the holder
        TouchListener* l = TouchListener::create();
        l->onBegan = [owned](Touch&) { return false; };
        holder = engine_.input().addTouchListener(l, scene_);
    }
    for (int i = 0; i < 3; ++i) {
        TouchListener* witness = TouchListener::create();
        witness->onBegan = [&](Touch&) {
            ++witnessed;
            return false;
        };
        engine_.input().addTouchListener(witness, scene_);
    }
    step();
    engine_.input().removeListener(holder);
    engine_.input().touchBegan(1, Vec2());
    EXPECT_EQ(witnessed, 3);
    EXPECT_EQ(engine_.input().listenerCount(), 3u);
}
