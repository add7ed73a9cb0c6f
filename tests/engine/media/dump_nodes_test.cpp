// --dump-nodes FRAME:FILE: after that frame's update the file holds one JSON
// object a line for every visible node of the running scene, then those of a
// message box over it; bad values are refused with the option's name.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/platform.h"
#include "engine/host/command_line.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "media_support.h"

using namespace engine;

namespace {

class DumpNodesTest : public media_test::RuntimeTest {
protected:
    std::vector<nlohmann::json> read(const std::string& path) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST_F(DumpNodesTest, TheCommandLineTakesFrameAndFileAndRefusesAnythingElse) {
    struct Case {
        const char* value;
        bool ok;
    };
    for (const Case& c : {Case{"12:out.jsonl", true}, Case{"0:/tmp/a:b.jsonl", true}, Case{"x:out.jsonl", false},
                          Case{"-1:out.jsonl", false}, Case{"12:", false}, Case{"12", false}}) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> args = {"tarvoleap", "--dump-nodes", c.value, "--dump-nodes", "3:b.jsonl"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        RuntimeOptions o;
        std::string error;
        EXPECT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << error;
        if (c.ok) {
            ASSERT_EQ(o.nodeDumps.size(), 2u);
            EXPECT_EQ(o.nodeDumps[1], (std::pair<int64_t, std::string>(3, "b.jsonl")));
        } else {
            EXPECT_NE(error.find("--dump-nodes"), std::string::npos) << error;
        }
    }
}

TEST_F(DumpNodesTest, WritesTheSceneAfterTheFramesUpdateAndAMessageBoxOverIt) {
    auto options = defaultOptions();
    const std::string first = out_.file("first.jsonl");
    const std::string second = out_.file("second.jsonl");
    options.nodeDumps = {{0, first}, {3, second}};
    boot(options, [] {
        Scene* s = Scene::create();
        Sprite* pixel = Sprite::create("pixel.png");
        pixel->setScale(10.0f);
        pixel->setPosition(100, 200);
        s->addChild(pixel);
        Label* words = Label::createWithTTF("Hello", media_test::testFont(), 30);
        words->setPosition(320, 568);
        words->setTag(4);
        s->addChild(words);
        // Hidden in frame 0, shown from frame 1 on.
        words->setVisible(false);
        words->scheduleOnce([words](float) { words->setVisible(true); }, 1.5f / 60.0f, "show");
        return s;
    });
    runtime().step(2);
    engine().platform()->messageBox("Text", "Title");
    runtime().step(2);

    const std::vector<nlohmann::json> before = read(first);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0]["type"], "Scene");
    EXPECT_EQ(before[1]["type"], "Sprite");
    EXPECT_EQ(before[1]["image"], "pixel.png");
    EXPECT_EQ(before[1]["box"], nlohmann::json::parse("[95, 195, 105, 205]"));

    const std::vector<nlohmann::json> after = read(second);
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[2]["type"], "Label");
    EXPECT_EQ(after[2]["text"], "Hello");
    EXPECT_EQ(after[2]["tag"], 4);
    std::vector<std::string> texts;
    for (const nlohmann::json& line : after) {
        if (line.contains("text")) texts.push_back(line["text"]);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Hello", "Title", "Text", "OK"}));
}

}  // namespace
