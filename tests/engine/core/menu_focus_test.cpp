// The focus highlight of a menu: the arrows move it to the nearest item
// that way, Enter and the controller's A press it, hidden and disabled items
// are passed over, the pointer hides it, and it is drawn over the scene as a
// ring round the item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_support.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"

using namespace engine;
using core_test::EngineTest;

namespace {

struct CountingRenderer : Renderer {
    std::vector<Rect> quads;
    void drawQuad(const Texture*, const QuadVertex (&v)[4]) override {
        quads.push_back(
            Rect(v[0].position, Size(v[3].position.x - v[0].position.x, v[3].position.y - v[0].position.y)));
    }
};

class MenuFocus : public EngineTest {
protected:
    MenuFocus() {
        menu_ = Menu::create();
        scene_->addChild(menu_, 100);
        // A cross of four items round a centre at (300, 500), and one far below.
        add("up", 300, 650);
        add("left", 150, 500);
        add("right", 450, 500);
        add("down", 300, 350);
        add("bottom", 300, 100);
        step();
    }
    Node* add(const std::string& name, float x, float y) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 60));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(x, y);
        n->setName(name);
        scene_->addChild(n, 0);
        menu_->addFocusItem(n, [this, name] { pressed_.push_back(name); });
        nodes_.push_back(n);
        return n;
    }
    std::string focused() { return menu_->focusedItem() != nullptr ? menu_->focusedItem()->getName() : "none"; }
    void key(KeyCode k) { engine_.input().keyPressed(k); }

    Menu* menu_ = nullptr;
    std::vector<Node*> nodes_;
    std::vector<std::string> pressed_;
};

TEST_F(MenuFocus, ArrowsShowThenMoveToTheNearestItemThatWayAndEnterOrAPresses) {
    EXPECT_FALSE(menu_->isHighlightShown());
    EXPECT_FALSE(menu_->focusKey(KeyCode::Enter)) << "no highlight: Enter is the screen's";
    EXPECT_TRUE(menu_->focusKey(KeyCode::Down));
    EXPECT_TRUE(menu_->isHighlightShown());
    EXPECT_EQ(focused(), "up") << "the first press shows it where it is";
    const struct {
        KeyCode key;
        const char* to;
    } moves[] = {
        {KeyCode::Down, "down"},  // straight on beats the diagonal one nearer by
        {KeyCode::Left, "left"}, {KeyCode::Right, "right"}, {KeyCode::Right, "right"},  // nothing further
        {KeyCode::Down, "down"}, {KeyCode::Down, "bottom"}, {KeyCode::Up, "down"},
        {KeyCode::Up, "up"},     {KeyCode::Left, "left"},
    };
    for (const auto& m : moves) {
        EXPECT_TRUE(menu_->focusKey(m.key));
        EXPECT_EQ(focused(), m.to);
    }
    EXPECT_TRUE(menu_->focusKey(KeyCode::Enter));
    EXPECT_TRUE(menu_->focusKey(KeyCode::PadA));
    EXPECT_EQ(pressed_, (std::vector<std::string>{"left", "left"}));
    EXPECT_FALSE(menu_->focusKey(KeyCode::Space)) << "other keys are the screen's";
}

TEST_F(MenuFocus, HiddenUnavailableAndDisabledItemsArePassedOver) {
    menu_->focusKey(KeyCode::Down);
    nodes_[0]->setVisible(false);
    EXPECT_EQ(focused(), "left") << "the focused item hid: the first one there takes it";
    menu_->focusOn(nodes_[3]);
    Node* gate = Node::create();
    bool open = false;
    scene_->addChild(gate);
    menu_->addFocusItem(gate, nullptr, [&open] { return open; });
    EXPECT_EQ(menu_->availableFocusItems().size(), 4u);
    open = true;
    EXPECT_EQ(menu_->availableFocusItems().size(), 5u);
    menu_->setEnabled(false);
    EXPECT_FALSE(menu_->isHighlightShown());
    EXPECT_FALSE(menu_->focusKey(KeyCode::Down));
}

TEST_F(MenuFocus, ThePointerHidesItAndItIsDrawnOverTheSceneAsARing) {
    menu_->focusKey(KeyCode::Left);
    CountingRenderer renderer;
    engine_.drawScene(renderer);
    // Three bands of four strips round the 100x60 item at (250..350, 620..680).
    ASSERT_EQ(renderer.quads.size(), 12u);
    for (const Rect& q : renderer.quads) {
        EXPECT_FALSE(q.intersectsRect(Rect(252, 622, 96, 56))) << "the ring leaves the item itself clear";
        EXPECT_TRUE(q.intersectsRect(Rect(230, 600, 140, 100))) << "and hugs it";
    }
    EXPECT_EQ(engine_.input().lastDevice(), InputDevice::Touch) << "the focus key came from no device here";
    engine_.input().keyPressed(KeyCode::Down, InputDevice::Pad);
    EXPECT_EQ(engine_.input().lastDevice(), InputDevice::Pad);

    engine_.input().pointerMoved();
    EXPECT_FALSE(menu_->isHighlightShown());
    renderer.quads.clear();
    engine_.drawScene(renderer);
    EXPECT_TRUE(renderer.quads.empty());
    EXPECT_EQ(engine_.input().lastDevice(), InputDevice::Touch);
    // The next arrow brings it back where it was.
    EXPECT_TRUE(menu_->focusKey(KeyCode::Right));
    EXPECT_EQ(focused(), "up");
    engine_.input().touchBegan(1, Vec2(5, 5));
    EXPECT_FALSE(menu_->isHighlightShown()) << "a touch hides it too";

    // A menu that left the scene draws nothing and is no longer the engine's.
    menu_->removeFromParent();
    EXPECT_EQ(engine_.focusMenu(), nullptr);
}

}  // namespace
