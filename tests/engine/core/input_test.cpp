// Touch and key routing through the running scene.
#include "engine/core/input.h"

#include <cctype>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/core/node.h"

using namespace engine;
using core_test::EngineTest;

namespace {

// Fixture for the tests below: they hang nodes under scene_, attach listeners with listen(), feed
// touches to the dispatcher and compare one shared log. Since the listeners write to the same
// vector, a wrong order and a wrong delivery both show up as a mismatch.
class Input : public EngineTest {
protected:
    // A node with a touch listener that writes "<name>:<event>" to the log.
    ListenerId listen(Node* node, const std::string& name, bool claims, bool swallows) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The callbacks run long after this method has returned, so name and claims are captured
        // by value. The events vector is reached through this.
        l->onBegan = [this, name, claims](Touch& t) {
            events.push_back(name + ":began" + std::to_string(t.id));
            return claims;
        };
        l->onMoved = [this, name](Touch& t) {
            // Coordinates are cut to whole numbers to keep the log text exact. startLocation must
            // still hold the began point when the touch has moved, which gives "moved(20 from 10)"
            // for tap().
            events.push_back(name + ":moved(" + std::to_string(static_cast<int>(t.location.x)) + " from " +
                             std::to_string(static_cast<int>(t.startLocation.x)) + ")");
        };
        l->onEnded = [this, name](Touch&) { events.push_back(name + ":ended"); };
        l->onCancelled = [this, name](Touch&) { events.push_back(name + ":cancelled"); };
        return engine_.input().addTouchListener(l, node);
    }
    Node* child(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // One gesture under one id: it begins at x 10, moves to x 20 and ends there. A listener that
    // claims it logs three entries, one that declines logs only the began.
    void tap(int id = 1) {
        engine_.input().touchBegan(id, Vec2(10, 10));
        engine_.input().touchMoved(id, Vec2(20, 10));
        engine_.input().touchEnded(id, Vec2(20, 10));
    }
    std::vector<std::string> events;
};

}  // namespace

// Both listeners would claim, but the node with z 1 is asked before the one with z 0. Its claim
// swallows the touch, so "back" is not even asked and has no began entry.
TEST_F(Input, FrontMostSwallowingClaimerGetsTheWholeTouch) {
    Node* back = child(scene_, 0);
    Node* front = child(scene_, 1);
    listen(back, "back", true, true);
    listen(front, "front", true, true);
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"front:began1", "front:moved(20 from 10)", "front:ended"}));
}

// With swallowing off, a claim does not end the search, so the three listeners are asked in turn.
// "middle" returns false and therefore drops out of the moved and ended rounds.
TEST_F(Input, NonSwallowingClaimersShareAndDeclinersGetNothingMore) {
    Node* back = child(scene_, 0);
    Node* middle = child(scene_, 0);  // same z, added later: drawn later, asked first
    Node* front = child(scene_, 5);
    listen(back, "back", true, false);
    listen(middle, "middle", false, false);
    listen(front, "front", true, false);
    tap();
    EXPECT_EQ(events,
              (std::vector<std::string>{"front:began1", "middle:began1", "back:began1", "front:moved(20 from 10)",
                                        "back:moved(20 from 10)", "front:ended", "back:ended"}));
}

// Listeners are asked in the reverse of the drawing order, so the child with z -1 comes after its
// own parent. Each listener declines without swallowing, which lets a single began walk through
// the complete order.
TEST_F(Input, OrderFollowsDrawingOrderThroughTheTree) {
    // Drawn: below (z -1 child of parent), parent, above (z 0 child), sibling.
    Node* parent = child(scene_, 0);
    Node* below = child(parent, -1);
    Node* above = child(parent, 0);
    Node* sibling = child(scene_, 0);
    listen(below, "below", false, false);
    listen(parent, "parent", false, false);
    listen(parent, "parent2", false, false);  // same node: first added asked first
    listen(above, "above", false, false);
    listen(sibling, "sibling", false, false);
    engine_.input().touchBegan(1, Vec2());
    EXPECT_EQ(events, (std::vector<std::string>{"sibling:began1", "above:began1", "parent:began1", "parent2:began1",
                                                "below:began1"}));
}

TEST_F(Input, RemovedListenersAndNodesOutsideTheSceneGetNothing) {
    Node* a = child(scene_, 0);
    Node* b = child(scene_, 1);
    const ListenerId la = listen(a, "a", true, false);
    listen(b, "b", true, false);
    Node* detached = Node::create();
    // This node never enters the scene. Its listener is registered and counted, yet no touch
    // reaches it.
    listen(detached, "detached", true, false);

    engine_.input().touchBegan(1, Vec2());
    // The touch is already under way with a and b as claimers. Taking one out must not disturb the
    // delivery to the other.
    engine_.input().removeListener(la);  // after claiming: no moved, no ended
    engine_.input().touchMoved(1, Vec2(5, 0));
    engine_.input().touchEnded(1, Vec2(5, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"b:began1", "a:began1", "b:moved(5 from 0)", "b:ended"}));

    events.clear();
    // Removal by node needs no listener id. With a's listener gone as well, the next tap finds
    // nobody in the scene.
    engine_.input().removeListenersForNode(b);
    tap(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine_.input().listenerCount(), 1u) << "only the detached node's listener is left";
}

TEST_F(Input, ListenersMayRemoveThemselvesAndTheirNodesDuringDispatch) {
    Node* a = child(scene_, 0);
    Node* b = child(scene_, 1);
    listen(a, "a", true, false);
    TouchListener* l = TouchListener::create();
    l->onBegan = [&](Touch&) {
        events.push_back("b:began");
        // The callback still runs its return statement after this, and the claim it returns
        // belongs to a listener that is gone. No "b:ended" may follow, while a must still be asked
        // and get the rest of the touch.
        b->removeFromParent();  // destroys b and with it this listener's registration
        return true;
    };
    l->onEnded = [&](Touch&) { events.push_back("b:ended"); };
    engine_.input().addTouchListener(l, b);
    // Without this frame the pool's reference would keep b alive through removeFromParent(), and
    // the destruction during dispatch would not be exercised.
    step();  // the frame's pool lets go: now only the scene holds b
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"b:began", "a:began1", "a:moved(20 from 10)", "a:ended"}));
    EXPECT_EQ(engine_.input().listenerCount(), 1u);
}

TEST_F(Input, OverlaySeesTouchesFirstAndSwallowsThem) {
    struct Box : InputOverlay {
        bool shown = true;
        std::vector<std::string>* events = nullptr;
        // The return value decides who owns the touch: true keeps it from the scene's listeners,
        // false lets it through to them.
        bool overlayTouchBegan(const Touch&) override { return shown; }
        void overlayTouchEnded(const Touch&) override { events->push_back("box:ended"); }
    } box;
    box.events = &events;
    engine_.input().setOverlay(&box);
    listen(child(scene_, 0), "layer", true, true);
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"box:ended"}));
    events.clear();
    box.shown = false;
    tap();
    EXPECT_EQ(events.front(), "layer:began1");
    // box is a local variable while the dispatcher belongs to the fixture and lives longer, so the
    // pointer is cleared before box goes out of scope.
    engine_.input().setOverlay(nullptr);
}

TEST_F(Input, KeysReachEveryKeyListenerAndQueuedEventsWaitForTheFrame) {
    Node* back = child(scene_, 0);
    Node* front = child(scene_, 1);
    for (auto [node, name] : {std::pair<Node*, std::string>{back, "back"}, {front, "front"}}) {
        KeyListener* k = KeyListener::create();
        // name comes from a structured binding, so the lambda takes its own copy through an
        // init-capture. It must be a copy because the key arrives after the loop has ended.
        k->onPressed = [this, name = name](KeyCode code) {
            events.push_back(name + (code == KeyCode::Back ? ":back" : ":other"));
        };
        engine_.input().addKeyListener(k, node);
    }
    listen(front, "touch", true, true);

    // Key and touch events are queued together and come out in the order they went in. The key
    // goes to both listeners, front first, and the touch follows.
    engine_.input().queue(InputDispatcher::EventKind::KeyPressed, 0, Vec2(), KeyCode::Back);
    engine_.input().queue(InputDispatcher::EventKind::Began, 3, Vec2(1, 1));
    engine_.input().queue(InputDispatcher::EventKind::Ended, 3, Vec2(1, 1));
    EXPECT_TRUE(events.empty());
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"front:back", "back:back", "touch:began3", "touch:ended"}));
}

// Without a root the registered listener cannot be reached. The end for id 42 has no matching
// began and must be ignored as well.
TEST_F(Input, NoListenerIsReachedWhileTheRootHasNone) {
    listen(child(scene_, 0), "layer", true, true);
    engine_.input().setRoot(nullptr);
    tap();
    engine_.input().touchEnded(42, Vec2());  // an end for a touch that never began
    EXPECT_TRUE(events.empty());
}

// Input scripts name keys: every key has one name, read back in any case,
// and nothing else reads as a key.
TEST(KeyNames, EveryKeyReadsBackFromItsNameAndOnlyKeysHaveNames) {
    std::vector<std::string> seen;
    for (int k = static_cast<int>(KeyCode::Back); k <= static_cast<int>(KeyCode::PadOther); ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        const std::string name = keyName(key);
        ASSERT_FALSE(name.empty()) << k;
        EXPECT_EQ(keyNamed(name), key) << name;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(keyNamed(upper), key) << upper;
        for (const std::string& other : seen) EXPECT_NE(other, name);
        seen.push_back(name);
    }
    EXPECT_EQ(keyName(KeyCode::Space), std::string("space"));
    EXPECT_EQ(keyName(KeyCode::Q), std::string("q"));
    EXPECT_EQ(keyName(KeyCode::PadStart), std::string("pad-start"));
    EXPECT_EQ(keyName(KeyCode::PadOther), std::string("pad-other"));
    EXPECT_EQ(keyName(KeyCode::Unknown), std::string());
    for (const char* name : {"", "unknown", "shift", "pad", "pad-b", "1", "aa", "space "})
        EXPECT_EQ(keyNamed(name), KeyCode::Unknown) << '"' << name << '"';
}

// Many touches held at once (a script with thousands of "down" lines) each
// keep their own claimers, end once with their own id, and free their slots
// for the next ones, in whatever order they end.
TEST_F(Input, ManyHeldTouchesEachEndOnceWithTheirOwnId) {
    constexpr int kHeld = 20000;
    std::vector<int> ended;
    TouchListener* l = TouchListener::create();
    l->onBegan = [](Touch& t) { return t.id % 3 != 0; };  // every third nobody claims
    l->onEnded = [&ended](Touch& t) { ended.push_back(t.id); };
    engine_.input().addTouchListener(l, child(scene_, 0));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ended.clear();
        for (int id = 1; id <= kHeld; ++id) engine_.input().touchBegan(id, Vec2(1, 1));
        // A lost end: the second began cancels the first, not an end.
        engine_.input().touchBegan(2, Vec2(1, 1));
        for (int id = kHeld; id >= 1; id -= 2) engine_.input().touchEnded(id, Vec2(1, 1));
        for (int id = 1; id <= kHeld; id += 2) engine_.input().touchEnded(id, Vec2(1, 1));
        engine_.input().touchEnded(kHeld, Vec2(1, 1));  // ended already: nothing
        std::vector<int> expected;
        for (int id = kHeld; id >= 1; id -= 2)
            if (id % 3 != 0) expected.push_back(id);
        for (int id = 1; id <= kHeld; id += 2)
            if (id % 3 != 0) expected.push_back(id);
        EXPECT_EQ(ended, expected);
    }
}
