// Pictures drawn between two steps: what moved in the last step is drawn
// part of the way from where it was, jumps and new things where they are,
// and a fraction of 1 (every headless picture) is the last step exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core_support.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"

using namespace engine;

namespace {

// A node that draws its content box as one quad.
class Box : public Node {
public:
    static Box* create() { return engine::create<Box>(); }
    bool init() override {
        if (!Node::init()) return false;
        setContentSize(Size(10.0f, 10.0f));
        setAnchorPoint(Vec2(0.5f, 0.5f));
        return true;
    }
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) override {
        QuadVertex q[4];
        const Vec2 corners[4] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, 10.0f}};
        for (int i = 0; i < 4; ++i) {
            q[i].position = toWorld.apply(corners[i]);
            q[i].color = Color4B(255, 255, 255, displayedOpacity);
        }
        renderer.drawQuad(nullptr, q);
    }
};

// Keeps the centre and the bottom edge's direction of every quad drawn.
class Recorder : public Renderer {
public:
    struct Drawn {
        Vec2 centre;
        float turnDegrees;  // clockwise
    };
    void drawQuad(const Texture*, const QuadVertex (&v)[4]) override {
        const Vec2 centre((v[0].position.x + v[3].position.x) / 2.0f, (v[0].position.y + v[3].position.y) / 2.0f);
        const float dx = v[1].position.x - v[0].position.x;
        const float dy = v[1].position.y - v[0].position.y;
        drawn.push_back({centre, static_cast<float>(-std::atan2(dy, dx) * 180.0 / 3.14159265358979)});
    }
    std::vector<Drawn> drawn;
};

class Interpolation : public core_test::EngineTest {
protected:
    Recorder::Drawn drawAt(float fraction) {
        Recorder r;
        engine_.drawScene(r, fraction);
        EXPECT_EQ(r.drawn.size(), 1u);
        return r.drawn.empty() ? Recorder::Drawn{} : r.drawn[0];
    }
    Box* addBox(Vec2 at) {
        Box* box = Box::create();
        box->setPosition(at);
        scene_->addChild(box);
        return box;
    }
};

TEST_F(Interpolation, MovementIsDrawnPartOfTheWayAndJumpsWhereTheyAre) {
    struct Case {
        const char* name;
        void (*change)(Box*);
        Vec2 expectedAtHalf;  // the box starts at (100, 100)
    };
    const Case cases[] = {
        {"a move", [](Box* b) { b->setPosition(120.0f, 80.0f); }, {110.0f, 90.0f}},
        {"a move then a jump",
         [](Box* b) {
             b->setPosition(120.0f, 100.0f);
             b->setPositionX(300.0f);
             b->markJump();
         },
         {300.0f, 100.0f}},
        {"a jump then a move on",
         [](Box* b) {
             b->markJump();
             b->setPositionX(300.0f);
         },
         {300.0f, 100.0f}},
        {"shown again after hiding",
         [](Box* b) {
             b->setVisible(false);
             b->setPosition(50.0f, 50.0f);
             b->setVisible(true);
         },
         {50.0f, 50.0f}},
        {"taken out and added again",
         [](Box* b) {
             Node* parent = b->getParent();
             b->retain();
             b->removeFromParent();
             b->setPosition(10.0f, 10.0f);
             parent->addChild(b);
             b->release();
         },
         {10.0f, 10.0f}},
        {"no change", [](Box*) {}, {100.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        Box* box = addBox(Vec2(100.0f, 100.0f));
        step();
        EXPECT_FLOAT_EQ(drawAt(0.5f).centre.x, 100.0f) << "a new node has nowhere to come from";
        c.change(box);
        step();
        const Recorder::Drawn half = drawAt(0.5f);
        EXPECT_NEAR(half.centre.x, c.expectedAtHalf.x, 1e-3f);
        EXPECT_NEAR(half.centre.y, c.expectedAtHalf.y, 1e-3f);
        const Recorder::Drawn whole = drawAt(1.0f);
        EXPECT_FLOAT_EQ(whole.centre.x, box->getPositionX()) << "fraction 1: the last step exactly";
        EXPECT_FLOAT_EQ(whole.centre.y, box->getPositionY());
        step();
        EXPECT_FLOAT_EQ(drawAt(0.5f).centre.x, box->getPositionX()) << "still since: drawn where it is";
    }
}

TEST_F(Interpolation, ScaleAndTurnBlendButAJumpOfTheAngleDoesNot) {
    Box* box = addBox(Vec2(100.0f, 100.0f));
    box->setRotation(10.0f);
    step();
    box->setRotation(30.0f);
    box->setScale(3.0f);
    step();
    Recorder r;
    engine_.drawScene(r, 0.25f);
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_NEAR(r.drawn[0].turnDegrees, 15.0f, 1e-3f);

    box->setRotation(350.0f);  // 30 to 350: the angle wrapped, nothing spun
    step();
    EXPECT_NEAR(drawAt(0.5f).turnDegrees, -10.0f, 1e-3f);
}

TEST_F(Interpolation, ChildrenFollowTheirParentsBlendAndANewSceneIsDrawnAsItIs) {
    Node* holder = Node::create();
    scene_->addChild(holder);
    Box* box = Box::create();
    box->setPosition(10.0f, 0.0f);
    holder->addChild(box);
    step();
    holder->setPosition(100.0f, 0.0f);
    step();
    EXPECT_NEAR(drawAt(0.5f).centre.x, 60.0f, 1e-3f);

    // The scene that replaces this one was made and moved a step earlier;
    // its first picture still shows it as it is.
    RefPtr<Scene> next(Scene::create());
    Box* other = Box::create();
    next->addChild(other);
    step();
    other->setPosition(200.0f, 0.0f);
    engine_.replaceScene(next.get());
    step();
    EXPECT_NEAR(drawAt(0.5f).centre.x, 200.0f, 1e-3f);
}

}  // namespace
