// The dump of what a scene shows: visible nodes only, in drawing order, each
// with its kind, text or picture, tag and box through every transform; as
// JSON lines, whatever bytes a text holds.
#include "engine/core/node_dump.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/core/menu.h"

using namespace engine;
using core_test::EngineTest;

namespace {

/// A node that says it shows a text, as a label does.
struct Words : Node {
    std::string words;
    void describe(NodeDescription& out) const override {
        out.type = "Words";
        out.hasText = true;
        out.text = words;
    }
};

Node* child(Node* parent, Node* node, Size size, Vec2 position, int z = 0, int tag = kNoTag) {
    node->setContentSize(size);
    node->setAnchorPoint(Vec2(0, 0));
    node->setPosition(position);
    node->setTag(tag);
    parent->addChild(node, z);
    return node;
}

using NodeDump = EngineTest;

TEST_F(NodeDump, VisibleNodesInDrawingOrderWithBoxesThroughEveryTransform) {
    Layer* layer = Layer::create();
    scene_->addChild(layer);
    Node* panel = child(layer, Node::create(), Size(100, 50), Vec2(200, 300), 0, 7);
    panel->setScale(2.0f);
    // Drawn before its parent (z below 0), then the parent, then the rest.
    Node* behind = child(panel, Node::create(), Size(10, 10), Vec2(5, 5), -1);
    Words* words = create<Words>();
    words->words = "Play";
    child(panel, words, Size(20, 10), Vec2(40, 20), 1, 3);
    Node* turned = child(panel, Node::create(), Size(20, 10), Vec2(0, 0), 2);
    turned->setRotation(90.0f);
    // Hidden, and under a hidden parent: neither is listed.
    Node* hidden = child(layer, Menu::create(), Size(5, 5), Vec2(0, 0), 5);
    hidden->setVisible(false);
    child(hidden, Node::create(), Size(5, 5), Vec2(0, 0));

    const std::vector<NodeRecord> records = collectVisibleNodes(scene_);
    std::vector<const Node*> order;
    for (const NodeRecord& r : records) order.push_back(r.node);
    EXPECT_EQ(order, (std::vector<const Node*>{scene_, layer, behind, panel, words, turned}));

    EXPECT_EQ(records[0].description.type, "Scene");
    EXPECT_EQ(records[1].description.type, "Layer");
    EXPECT_EQ(records[3].tag, 7);
    EXPECT_EQ(records[3].box, Rect(200, 300, 200, 100));
    EXPECT_EQ(records[2].box, Rect(210, 310, 20, 20));
    EXPECT_EQ(records[4].box, Rect(280, 340, 40, 20));
    // A quarter turn clockwise about the bottom-left corner, scaled by two.
    EXPECT_EQ(records[5].box, Rect(200, 260, 20, 40));

    const nlohmann::json line = nlohmann::json::parse(nodeRecordJson(records[4]));
    EXPECT_EQ(line, nlohmann::json::parse(R"({"type":"Words","text":"Play","tag":3,"box":[280,340,320,360]})"));
    EXPECT_FALSE(nlohmann::json::parse(nodeRecordJson(records[3])).contains("text"));
}

TEST_F(NodeDump, WritesOneJsonObjectALineAndSurvivesTextThatIsNotUtf8) {
    Words* words = create<Words>();
    words->words = "line one\nquote \" and bad \xff byte";
    child(scene_, words, Size(10, 10), Vec2(0, 0));
    std::ostringstream out;
    ASSERT_TRUE(writeNodeDump(collectVisibleNodes(scene_), out));
    std::istringstream lines(out.str());
    std::vector<nlohmann::json> parsed;
    for (std::string line; std::getline(lines, line);) parsed.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0]["type"], "Scene");
    const std::string text = parsed[1]["text"];
    EXPECT_EQ(text.rfind("line one\nquote \" and bad ", 0), 0u) << text;
    EXPECT_NE(text.find("byte"), std::string::npos);
}

TEST_F(NodeDump, AFadeIsLookedThroughToTheSceneItShows) {
    Words* before = create<Words>();
    before->words = "before";
    child(scene_, before, Size(10, 10), Vec2(0, 0));
    Scene* next = Scene::create();
    Words* after = create<Words>();
    after->words = "after";
    child(next, after, Size(10, 10), Vec2(0, 0));
    engine_.replaceSceneFade(next, 0.5f, Color3B::black());
    step(2);
    auto texts = [&] {
        std::vector<std::string> found;
        for (const NodeRecord& r : collectVisibleNodes(engine_.getRunningScene())) {
            if (r.description.hasText) found.push_back(r.description.text);
        }
        return found;
    };
    ASSERT_NE(dynamic_cast<FadeTransition*>(engine_.getRunningScene()), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"before"});
    step(18);  // past the middle of the fade
    ASSERT_NE(dynamic_cast<FadeTransition*>(engine_.getRunningScene()), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"after"});
}

}  // namespace
