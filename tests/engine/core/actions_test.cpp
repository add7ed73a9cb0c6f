// Actions stepped by the engine's frames: exact ends, peaks, order and the
// safety of stopping things from inside a call-back.
#include "engine/core/actions.h"

#include <cmath>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/core/action_manager.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"

using namespace engine;
using core_test::EngineTest;

namespace {

// The engine steps 1/60 s per frame, so a duration in seconds times 60 gives the frames used in
// these tests: 0.5 s is 30 frames.
class Actions : public EngineTest {
protected:
    // The scene holds the node from here on, so the raw pointer stays good until the node is
    // removed from it.
    Node* addNode(Vec2 at = Vec2()) {
        Node* node = Node::create();
        node->setPosition(at);
        scene_->addChild(node);
        return node;
    }
};

}  // namespace

TEST_F(Actions, JumpByPeaksAtHalfTimeAndEndsAtStartPlusDisplacement) {
    Node* node = addNode({10.0f, 20.0f});
    node->runAction(JumpBy::create(1.0f, Vec2(100.0f, 0.0f), 50.0f, 1));
    float highest = -1.0f;
    int highestFrame = -1;
    for (int i = 1; i <= 60; ++i) {
        step();
        // A strict comparison keeps the first frame that reaches the peak, so a later equal height
        // would not move highestFrame.
        if (node->getPositionY() > highest) {
            highest = node->getPositionY();
            highestFrame = i;
        }
    }
    // One jump of height 50 from y 20 peaks at 70 halfway through its 60 frames, then comes back
    // to 20, while x runs evenly from 10 to 110.
    EXPECT_EQ(highestFrame, 30);
    EXPECT_NEAR(highest, 70.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 110.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 20.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One jump kept and run again in either direction: a new move is taken at
// the next start, never by a jump already in the air.
TEST_F(Actions, JumpByTakesANewMoveAtItsNextStartOnly) {
    Node* node = addNode({100.0f, 0.0f});
    RefPtr<JumpBy> jump(JumpBy::create(0.5f, Vec2(40.0f, 0.0f), 10.0f, 1));
    node->runAction(jump.get());
    for (int i = 0; i < 10; ++i) step();
    jump->setDelta(Vec2(-40.0f, 0.0f));
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(node->getPositionX(), 140.0f, 1e-3f) << "the running jump kept its move";

    node->runAction(jump.get());
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);

    RefPtr<Action> copy(jump->clone());
    node->runAction(copy.get());
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3f) << "a copy moves as the next run would";
}

// MoveBy adds its progress to wherever the node is, so a shift made by other code survives: y ends
// at 1000 - 60 = 940, not at -60.
TEST_F(Actions, MoveByIsRelativeAndEndsExactlyOnItsLastFrame) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.5f, Vec2(30.0f, -60.0f)));
    step(15);
    node->setPositionY(node->getPositionY() + 1000.0f);  // someone else moves it meanwhile
    // 15 + 14 = 29 frames, one short of the 30 the move needs, so it must still be running; the
    // next step ends it.
    step(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 940.0f, 1e-3f);
}

TEST_F(Actions, AbsoluteAndEasedActionsReachTheirEnds) {
    Node* node = addNode({5.0f, 5.0f});
    node->runAction(MoveTo::create(0.25f, Vec2(100.0f, 200.0f)));
    node->runAction(ScaleTo::create(0.5f, 2.0f, 3.0f));
    Node* eased = addNode();
    eased->runAction(EaseIn::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)), 2.0f));
    step(30);
    // Compared without tolerance: at the end these actions must land on the given values
    // themselves, with no rounding left over. The move was over after 15 frames and the scaling on
    // the 30th.
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 200.0f));
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
    // The rate 2 squares the progress: 0.5 * 0.5 * 100 = 25 after half the time. The end is not
    // changed by easing.
    EXPECT_NEAR(eased->getPositionX(), 25.0f, 0.01f) << "t^2 at half time";
    step(30);
    EXPECT_NEAR(eased->getPositionX(), 100.0f, 1e-3f);
}

TEST_F(Actions, SequenceRunsEachCallBackRightAfterThePartBeforeIt) {
    Node* node = addNode();
    std::vector<std::string> events;
    node->runAction(Sequence::create({
        MoveBy::create(0.5f, Vec2(10.0f, 0.0f)),
        CallBack::create([&] {
            // Rounded and not cut off, since a float sum just under 10 would otherwise print as 9.
            events.push_back("first@" + std::to_string(frame()) +
                             " x=" + std::to_string(static_cast<int>(std::lround(node->getPositionX()))));
        }),
        Hide::create(),
        Delay::create(0.5f),
        Show::create(),
        CallBack::create([&] { events.push_back("second@" + std::to_string(frame())); }),
    }));
    // The index of the frame that the next step works on, which is the first frame of the
    // sequence.
    const int64_t start = frame();
    bool hiddenDuringDelay = false;
    // Forty frames reach past the hide at start + 29 but not to the show at start + 59, so the
    // flag can catch the hidden node. The 30 steps after the loop complete the sequence.
    for (int i = 0; i < 40; ++i) {
        step();
        hiddenDuringDelay = hiddenDuringDelay || !node->isVisible();
    }
    step(30);
    ASSERT_EQ(events.size(), 2u);
    // The move takes frames start to start + 29 and the call-back runs within that last one, not a
    // frame later. The delay then takes 30 more, which puts the second call-back at start + 59.
    EXPECT_EQ(events[0], "first@" + std::to_string(start + 29) + " x=10");
    EXPECT_EQ(events[1], "second@" + std::to_string(start + 59));
    EXPECT_TRUE(hiddenDuringDelay);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(Actions, TimeScaleTwoFinishesRotateInThirtyFramesWhileKeyedCallbackKeepsMainPace) {
    // The node's own time base, chained the way the game's moving objects do it.
    Node* node = addNode();
    RefPtr<Scheduler> own(Scheduler::create());
    RefPtr<ActionManager> ownActions(ActionManager::create());
    Scheduler* ownRaw = own.get();
    ActionManager* actionsRaw = ownActions.get();
    // Time flows from the engine's scheduler to the node's own one and on to its action manager.
    // Scaling the middle link speeds up the actions alone: with factor 2 a frame of 1/60 s counts
    // as 1/30 s.
    engine_.getScheduler()->scheduleUpdate(ownRaw, 0, false, [ownRaw](float dt) { ownRaw->update(dt); });
    ownRaw->scheduleUpdate(actionsRaw, 0, false, [actionsRaw](float dt) { actionsRaw->update(dt); });
    // Set before runAction, so that the rotation is started on this manager and not on the
    // engine's.
    node->setActionManager(actionsRaw);
    ownRaw->setTimeScale(2.0f);

    std::vector<int> ticks;
    int frameNo = 0;
    node->runAction(RotateBy::create(1.0f, 90.0f));
    node->schedule([&](float) { ticks.push_back(frameNo); }, 0.5f, "tick");
    int finishedOn = -1;
    for (frameNo = 1; frameNo <= 60; ++frameNo) {
        step();
        if (finishedOn < 0 && node->getNumberOfRunningActions() == 0) finishedOn = frameNo;
    }
    EXPECT_EQ(finishedOn, 30);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    // At the doubled pace the 0.5 s timer would have fired on frames 15, 30, 45 and 60.
    EXPECT_EQ(ticks, (std::vector<int>{30, 60})) << "keyed callbacks stay on the main scheduler";

    // The engine outlives this test body, and its entry holds only a raw pointer to the local
    // scheduler, so the entry must go before the RefPtr releases its object.
    engine_.getScheduler()->unscheduleUpdate(ownRaw);
}

// The time left over when one round ends counts towards the next, so the beats stay 15 frames
// apart without drift. A repeated action of no duration must run once per step, as looping until
// time is used up would never end.
TEST_F(Actions, RepeatForeverCarriesTimeAndRunsInstantPartsOncePerStep) {
    Node* node = addNode();
    std::vector<int64_t> beats;
    int instant = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.25f), CallBack::create([&] { beats.push_back(frame()); })})));
    node->runAction(RepeatForever::create(CallBack::create([&] { ++instant; })));
    const int64_t start = frame();
    step(60);
    EXPECT_EQ(beats, (std::vector<int64_t>{start + 14, start + 29, start + 44, start + 59}));
    EXPECT_EQ(instant, 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

// Two actions share tag 3. Lookup and stopActionByTag take the one started first, so stopping once
// uncovers the second; stopAllActionsByTag clears the rest and leaves tag 4 alone.
TEST_F(Actions, TagsFindAndStopActions) {
    Node* node = addNode();
    Action* a = node->runAction(MoveBy::create(1.0f, Vec2(1.0f, 0.0f)));
    a->setTag(3);
    Action* b = node->runAction(RotateBy::create(1.0f, 10.0f));
    b->setTag(3);
    Action* c = node->runAction(ScaleTo::create(1.0f, 2.0f));
    c->setTag(4);
    EXPECT_EQ(node->getActionByTag(3), a);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), b);
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(node->getActionByTag(4), c);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step();
    EXPECT_EQ(node->getScaleX(), 1.0f) << "a stopped action is not stepped";

    Action* copy = MoveBy::create(0.5f, Vec2(4.0f, 0.0f));
    copy->setTag(9);
    // A clone carries the tag along with the motion.
    EXPECT_EQ(copy->clone()->getTag(), 9);
}

TEST_F(Actions, StoppingFromACallBackNeverStepsTheStoppedActionAgain) {
    Node* node = addNode();
    Node* other = addNode();
    // The call-back stops its own sequence and an action on another node
    // that comes later in this very update.
    node->runAction(Sequence::create({CallBack::create([&] {
                                          node->stopAllActions();
                                          other->stopAllActions();
                                      }),
                                      MoveBy::create(0.1f, Vec2(50.0f, 0.0f))}));
    // Started after the sequence, so its first step would come later in the same update. Its x
    // must stay 0: stopping has to work on actions the running update has not reached yet.
    other->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(other->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, CallBackMayDestroyItsOwnTarget) {
    // Only the parent holds the node: removing it inside its own action's
    // call-back destroys it in the middle of the action manager's step.
    Node* node = addNode();
    Node* witness = addNode();
    step();  // the frame's pool lets go: now only the scene holds them
    bool after = false;
    node->runAction(Sequence::create(
        {CallBack::create([node] { node->removeFromParent(); }), CallBack::create([&after] { after = true; })}));
    // Lasts a single frame and sits after the dying node, so it shows that the update goes on past
    // a target destroyed under it.
    witness->runAction(MoveBy::create(1.0f / 60.0f, Vec2(1.0f, 0.0f)));
    step(2);
    EXPECT_FALSE(after) << "the rest of the dead node's sequence is dropped";
    // Only the witness is left in the scene.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_NEAR(witness->getPositionX(), 1.0f, 1e-5f) << "other actions carry on";
}

TEST(ActionsWithoutEngine, RunningOnANodeWithoutManagerIsAHarmlessNoOp) {
    setLogThreshold(LogLevel::Error);
    Node* node = Node::create();
    Action* move = MoveBy::create(1.0f, Vec2(1.0f, 1.0f));
    // The action is handed back even though nothing will step it, so callers can go on using the
    // result, for instance to set a tag.
    EXPECT_EQ(node->runAction(move), move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Timers behave the same way: without an engine the request leaves nothing scheduled.
    node->schedule([](float) {}, 0.1f, "k");
    EXPECT_FALSE(node->isScheduled("k"));
    // There is no frame loop here to empty the pool, so the node and the action are released by
    // hand.
    AutoreleasePool::drain();
}

TEST_F(Actions, ShortAndLongSequencesCloneInOrderAndRefuseAMissingPart) {
    setLogThreshold(LogLevel::Error);
    // Up to four parts live inside the sequence, more in a list of its own.
    for (size_t parts : {size_t{2}, Sequence::kInlineParts, size_t{7}}) {
        SCOPED_TRACE(parts);
        std::vector<size_t> order;
        std::vector<Action*> list;
        for (size_t i = 0; i < parts; ++i) list.push_back(CallBack::create([&order, i] { order.push_back(i); }));
        Sequence* original = Sequence::create(list);
        ASSERT_NE(original, nullptr);
        Action* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        addNode()->runAction(copy);
        step(2);
        ASSERT_EQ(order.size(), parts);
        for (size_t i = 0; i < parts; ++i) EXPECT_EQ(order[i], i);

        list[parts / 2] = nullptr;
        EXPECT_EQ(Sequence::create(list), nullptr);
    }
    EXPECT_EQ(Sequence::create({Delay::create(1.0f), nullptr}), nullptr);
}
