// The scene-graph node: transform, bounding box, children, opacity, life-cycle
// and reference counting.
#include "engine/core/node.h"

#include <cmath>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/core/actions.h"

using namespace engine;
using core_test::EngineTest;

namespace {

// A node that reports its own destruction through a flag owned by the test. The flag must outlive
// the node; a null pointer means nobody is watching.
struct Watched : Node {
    bool* destroyed = nullptr;
    ~Watched() override {
        if (destroyed != nullptr) *destroyed = true;
    }
};

// Compares with a tolerance because scale and rotation go through float arithmetic. The label
// names the failing table row.
void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.origin.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.size.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.size.height, h, 1e-3f) << what;
}

}  // namespace

// The box is the upright rectangle around the transformed content. Scaling by 2 and 3 about the
// centre gives 40x30, starting at 100 - 20 and 100 - 15. At 45 degrees each half side is (20 + 10)
// / 2 * 0.7071 = 10.6066.
TEST(NodeTransform, BoundingBoxFollowsPositionAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // A 20x10 node at (100, 100).
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1.0f, 1.0f, 0.0f, Rect(90, 95, 20, 10)},
        {"corner anchor", {0.0f, 0.0f}, 1.0f, 1.0f, 0.0f, Rect(100, 100, 20, 10)},
        {"scaled", {0.5f, 0.5f}, 2.0f, 3.0f, 0.0f, Rect(80, 85, 40, 30)},
        {"mirrored by negative scale", {0.0f, 0.0f}, -1.0f, 1.0f, 0.0f, Rect(80, 100, 20, 10)},
        // Clockwise on screen (y up): the +x edge swings down to -y.
        {"90 degrees clockwise", {0.0f, 0.0f}, 1.0f, 1.0f, 90.0f, Rect(100, 80, 10, 20)},
        {"45 degrees about the centre",
         {0.5f, 0.5f},
         1.0f,
         1.0f,
         45.0f,
         Rect(100 - 10.6066f, 100 - 10.6066f, 21.2132f, 21.2132f)},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(20, 10));
        node->setPosition(100, 100);
        node->setAnchorPoint(c.anchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        expectRect(node->getBoundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height, c.what);
    }
    // Quarter turns are exact, whichever way they are written.
    for (float degrees : {90.0f, -270.0f, 450.0f}) {
        Node* turned = Node::create();
        turned->setContentSize(Size(20, 10));
        turned->setRotation(degrees);
        // Compared exactly, without a tolerance. -270 and 450 degrees are the same turn as 90: the
        // 20 units along x now run from y 0 down to -20, and the 10 units along y run from x 0 to
        // 10.
        EXPECT_EQ(turned->getBoundingBox(), Rect(0, -20, 10, 20)) << degrees;
    }
    Node* flipped = Node::create();
    flipped->setContentSize(Size(20, 10));
    flipped->setFlippedX(true);
    // Mirroring by a negative scale would move this box to x -20; the flip must leave it at 0.
    expectRect(flipped->getBoundingBox(), 0, 0, 20, 10, "a flip changes only the drawing");
    // No engine runs frames in this test, so the pool that holds the created nodes is emptied by
    // hand.
    AutoreleasePool::drain();
}

TEST(NodeTransform, PointsConvertBetweenWorldAndNodeSpace) {
    Node* parent = Node::create();
    parent->setPosition(50, 50);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(90.0f);
    parent->addChild(child);

    // The child's position (10, 10) is doubled by the parent's scale and then shifted by 50, which
    // gives 70 on both axes.
    const Vec2 origin = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(origin.x, 70.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 70.0f, 1e-4f);
    const Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(Vec2(3, 4)));
    EXPECT_NEAR(back.x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.y, 4.0f, 1e-4f);
    // One unit along the child's x, turned clockwise, points down in the world.
    const Vec2 alongX = child->convertToWorldSpace(Vec2(1, 0));
    EXPECT_NEAR(alongX.x, 70.0f, 1e-4f);
    EXPECT_NEAR(alongX.y, 68.0f, 1e-4f);

    parent->setScale(0.0f);  // no inverse: stays finite instead of dividing by zero
    // Only finiteness is checked, because a space squashed to a point has no meaningful answer to
    // compare with.
    const Vec2 degenerate = child->convertToNodeSpace(Vec2(1, 1));
    EXPECT_TRUE(std::isfinite(degenerate.x) && std::isfinite(degenerate.y));
    AutoreleasePool::drain();
}

TEST(NodeChildren, OrderedByZThenInsertionAndFoundByTagOrName) {
    Node* parent = Node::create();
    std::vector<Node*> made;
    // The index serves as the tag. Sorting by z gives tags 1 and 4 at -1, tags 2 and 5 at 0, and
    // tags 0 and 3 at 2; within one z the insertion order is kept.
    const int zs[] = {2, -1, 0, 2, -1, 0};
    for (int i = 0; i < 6; ++i) {
        Node* child = Node::create();
        parent->addChild(child, zs[i], i);
        made.push_back(child);
    }
    // Reads the child list afresh on each call, so the same helper shows the order before and
    // after a change.
    auto tags = [&] {
        std::vector<int> out;
        for (Node* n : parent->getChildren()) out.push_back(n->getTag());
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 2, 5, 0, 3}));
    // A new z on a child that is already attached must reorder the parent's list by the next read,
    // without a further call. From -5 it goes ahead of the two children at -1.
    made[3]->setLocalZOrder(-5);
    EXPECT_EQ(tags(), (std::vector<int>{3, 1, 4, 2, 5, 0}));

    EXPECT_EQ(parent->getChildByTag(4), made[4]);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    Node* named = Node::create();
    parent->addChild(named, 0, std::string("hud"));
    EXPECT_EQ(parent->getChildByName("hud"), named);

    // A second parent, a null child or an ancestor are refused, not crashed on.
    Node* other = Node::create();
    other->addChild(made[0]);
    EXPECT_EQ(made[0]->getParent(), parent);
    parent->addChild(nullptr);
    // Accepting this would make a cycle, with parent both above and below made[1].
    made[1]->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    // Six numbered children plus "hud". The null child and the two refused moves leave the count
    // alone.
    EXPECT_EQ(parent->getChildrenCount(), 7u);

    // The pool has not been drained yet, so removed children still exist and the raw pointers in
    // made stay valid until the end of the test.
    parent->removeChild(made[2]);
    EXPECT_EQ(parent->getChildByTag(2), nullptr);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    AutoreleasePool::drain();
}

TEST(NodeLook, OpacityCascadesOnlyFromParentsThatAskForIt) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setOpacity(128);
    middle->setOpacity(128);
    leaf->setOpacity(255);
    // Both ancestors are at 128, yet the leaf shows its full 255, because cascading is off until a
    // parent turns it on.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    middle->setCascadeOpacityEnabled(true);
    // Only middle passes its opacity on: 255 * 128 / 255 = 128. The root's 128 does not count yet.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    root->setCascadeOpacityEnabled(true);
    // Now the root's value multiplies in as well: 128 * 128 / 255 is about 64. The leaf at 255
    // takes over its parent's 64 unchanged.
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    AutoreleasePool::drain();
}

TEST(Ownership, FactoryObjectsLiveOnlyWhileSomethingHoldsThem) {
    // The pool is shared by the whole process, so the later count is taken relative to what was
    // already waiting.
    const size_t before = AutoreleasePool::pending();
    bool looseGone = false, childGone = false, listedGone = false;
    auto* loose = create<Watched>();
    loose->destroyed = &looseGone;
    auto* parent = create<Watched>();
    auto* child = create<Watched>();
    child->destroyed = &childGone;
    parent->addChild(child);
    // Keeps the parent alive through the drain below, and through the parent its child. The loose
    // node has no such holder.
    RefPtr<Watched> keepParent(parent);
    auto* listed = create<Watched>();
    listed->destroyed = &listedGone;
    {
        RetainingVector<Watched> list;
        list.pushBack(listed);
        // Four objects were created since the count was taken. Holding them in a parent, a RefPtr
        // or a list adds no entries to the pool.
        EXPECT_EQ(AutoreleasePool::pending(), before + 4);
        AutoreleasePool::drain();
        EXPECT_TRUE(looseGone);
        EXPECT_FALSE(childGone);
        EXPECT_FALSE(listedGone);
        // The pool's reference went with the drain, so the one left is the list's.
        EXPECT_EQ(listed->referenceCount(), 1);
        // Copying the list retains its elements too. Both lists end at the closing brace, which
        // releases the two references and destroys the element.
        RetainingVector<Watched> copy = list;
        EXPECT_EQ(listed->referenceCount(), 2);
    }
    EXPECT_TRUE(listedGone) << "the list's reference was the last";
    // The parent held the last reference, so this call destroys the child. The raw pointer must
    // not be used afterwards.
    child->removeFromParent();
    EXPECT_TRUE(childGone);
}

struct NamedInit : Watched {
    bool initWith(bool ok, bool* gone) {
        destroyed = gone;
        return ok;
    }
};

TEST(Ownership, NamedInitialisersHandTheObjectToThePoolOrDeleteIt) {
    const size_t before = AutoreleasePool::pending();
    bool keptGone = false, failedGone = false;
    NamedInit* kept = createWith(&NamedInit::initWith, true, &keptGone);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(AutoreleasePool::pending(), before + 1);
    EXPECT_EQ(createWith(&NamedInit::initWith, false, &failedGone), nullptr);
    EXPECT_TRUE(failedGone) << "a failed initialiser must not leak its object";
    EXPECT_EQ(AutoreleasePool::pending(), before + 1);
    AutoreleasePool::drain();
    EXPECT_TRUE(keptGone);
}

class NodeLifeCycle : public EngineTest {};

TEST_F(NodeLifeCycle, WorkAddedBeforeEnteringWaitsAndCleanUpStopsIt) {
    // The node is outside the scene while frames run, and each frame's pool lets go of new
    // objects. This reference keeps it, and so its child, alive until it is added and again after
    // it is removed.
    RefPtr<Node> node(Node::create());
    Node* child = Node::create();
    node->addChild(child);
    child->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0.0f, "t");
    // Ten frames pass outside the scene. Neither the action nor the timer may make progress or
    // save up time for later.
    step(10);
    EXPECT_EQ(child->getPositionX(), 0.0f);
    EXPECT_EQ(ticks, 0);

    // Only the parent is added; the child enters the scene with it, which starts the child's
    // waiting work.
    scene_->addChild(node.get());
    EXPECT_TRUE(child->isInScene());
    step(10);
    // 60 units in one second at 60 frames per second is one unit a frame, so ten frames give 10.
    EXPECT_NEAR(child->getPositionX(), 10.0f, 1e-3f);
    EXPECT_EQ(ticks, 10);

    // Clean-up has to reach down the tree: the work belongs to the child, while the call is made
    // on its parent.
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(child->isInScene());
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));
}

TEST_F(NodeLifeCycle, DestroyedNodeLeavesNothingBehindInTheManagers) {
    bool gone = false;
    auto* node = create<Watched>();
    node->destroyed = &gone;
    scene_->addChild(node);
    step();  // only the scene holds it from here on
    // The endless action, the keyed timer and the per-frame update are the three kinds of
    // registration the destructor has to undo. None of them would end by itself in the few frames
    // of this test.
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.0f)));
    node->schedule([](float) {}, 0.1f, "k");
    node->scheduleUpdate();
    step();
    node->removeFromParentAndCleanup(false);  // no clean-up: the destructor must unhook it
    EXPECT_TRUE(gone);
    step(5);  // would touch freed memory if anything were left
}
