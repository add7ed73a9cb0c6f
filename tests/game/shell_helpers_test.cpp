// The building helpers (picture lookup, fit modes, rectangles, labels) and
// the animation helpers, on the real engine and real pictures.
#include <string>
#include <vector>

#include "engine/media/animation.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "game_fixture.h"
#include "shell_picture.h"
#include "ui/AnimationHelpers.h"
#include "ui/BuildHelpers.h"

namespace {

using shell_test::addFrame;
using shell_test::pixelAt;
using shell_test::writePng;

// The tests build sprites, rectangles, labels and animations with the helper functions under one
// bare root node, then check the nodes that come back or the pixels of a screenshot. Pictures are
// written as PNG files into the test's data folder just before use, and file() turns a short name
// into the path that serves both as file name and as frame name. ShellAnimation adds a set of
// numbered frames and a sprite to play them on. Each SetUp runs its parent's first, because the
// later steps need the launched engine and the root node.
class ShellHelpers : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The lambda captures this because root is filled in while the scene is being built. Tests
        // can use root only after launchWithScene has called the lambda.
        launchWithScene([this] {
            engine::Scene* scene = engine::Scene::create();
            root = engine::Node::create();
            scene->addChild(root);
            return scene;
        });
    }
    std::string file(const std::string& name) { return dataDir() + "/" + name; }

    engine::Node* root = nullptr;
};

TEST_F(ShellHelpers, PictureLookupPrefersTheSheetFrameThenTheFileThenNothing) {
    ASSERT_TRUE(writePng(file("small.png"), 10, 10, {255, 0, 0, 255}));
    ASSERT_TRUE(writePng(file("board.png"), 320, 568, {0, 0, 255, 255}));
    // The same name as a sheet frame (from the big picture) and as a file.
    ASSERT_NE(addFrame(file("small.png"), file("board.png")), nullptr);

    engine::Sprite* both = addASprite(root, file("small.png"), {0, 0}, 0, 7, {0, 0}, FIT_NONE);
    ASSERT_NE(both, nullptr);
    // The file is 10 x 10 and the frame covers the 320 x 568 board, so this size shows that the
    // frame won.
    EXPECT_EQ(both->getContentSize(), engine::Size(320, 568));

    ASSERT_TRUE(writePng(file("only_file.png"), 12, 8, {0, 255, 0, 255}));
    engine::Sprite* fileOnly = addASprite(root, file("only_file.png"), {5, 6}, 3, 8, {0.5f, 0.5f}, FIT_NONE);
    ASSERT_NE(fileOnly, nullptr);
    EXPECT_EQ(fileOnly->getContentSize(), engine::Size(12, 8));
    EXPECT_EQ(fileOnly->getParent(), root);
    EXPECT_EQ(fileOnly->getTag(), 8);
    EXPECT_EQ(fileOnly->getLocalZOrder(), 3);
    EXPECT_EQ(fileOnly->getPosition(), engine::Vec2(5, 6));

    // The count is taken before the failing lookups, so a helper that returned null but still left
    // a child behind would show up in the comparison at the end.
    size_t before = root->getChildrenCount();
    EXPECT_EQ(addASprite(root, "Nowhere/missing.png", {0, 0}, 0, 0, {0, 0}, FIT_STRETCH), nullptr);
    EXPECT_EQ(addASprite(root, "", {0, 0}, 0, 0, {0, 0}, FIT_NONE), nullptr);
    ASSERT_TRUE(writePng(file("not_a_picture.png"), 1, 1, {0, 0, 0, 255}));
    {
        // Opening with "wb" empties the PNG just written, so the file exists under a picture name
        // but its content cannot be decoded. This is a different failure from the missing file
        // above.
        FILE* f = fopen(file("not_a_picture.png").c_str(), "wb");
        fputs("this is text, not a PNG", f);
        fclose(f);
    }
    EXPECT_EQ(addASprite(root, file("not_a_picture.png"), {0, 0}, 0, 0, {0, 0}, FIT_NONE), nullptr);
    EXPECT_EQ(root->getChildrenCount(), before);
    step(2);  // the engine carries on
}

// The window is 640 x 1136, so a 320 x 568 picture needs a factor of 2 on each axis to fill it.
// FIT_HEIGHT and FIT_WIDTH scale one axis and leave the other at 1, so they do not keep the
// proportions. The values 7 and -1 must behave like FIT_NONE.
TEST_F(ShellHelpers, FitModesScaleToTheWindow) {
    ASSERT_TRUE(writePng(file("board.png"), 320, 568, {0, 0, 255, 255}));
    struct Case {
        int fit;
        float sx, sy;
    } cases[] = {
        {FIT_STRETCH, 2.0f, 2.0f}, {FIT_HEIGHT, 1.0f, 2.0f}, {FIT_WIDTH, 2.0f, 1.0f},
        {FIT_NONE, 1.0f, 1.0f},    {7, 1.0f, 1.0f},          {-1, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The table keeps the mode as an int so that 7 and -1 can go through the same cast as the
        // named modes.
        engine::Sprite* s = addASprite(root, file("board.png"), {0, 0}, 0, 0, {0, 0}, static_cast<FIT_TYPE>(c.fit));
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->getScaleX(), c.sx) << c.fit;
        EXPECT_FLOAT_EQ(s->getScaleY(), c.sy) << c.fit;
    }
}

TEST_F(ShellHelpers, RectangleCoversExactlyItsAreaWithHardEdges) {
    // A black rectangle over the whole frame lies below the red one (order 0 against 1), so the
    // pixels around the red area have a known colour.
    addARectFrame(root, engine::Size(640, 1136), engine::Color3B(0, 0, 0), {0, 0}, 0, 0, {0, 0});
    engine::Sprite* red =
        addARectFrame(root, engine::Size(200, 100), engine::Color3B(255, 0, 0), {100, 300}, 1, 42, {0, 0});
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getTag(), 42);
    EXPECT_EQ(red->getBoundingBox(), engine::Rect(100, 300, 200, 100));
    ASSERT_NE(red->getTexture(), nullptr);
    // Nearest filtering keeps the border from being blended with its surroundings, which the exact
    // colour checks below rely on.
    EXPECT_TRUE(red->getTexture()->isNearestFilter());

    std::string png = file("rect.png");
    ASSERT_TRUE(screenshot(png));
    // The frame is 640 x 1136 pixels; y counts from the top in the picture.
    auto isColour = [](SDL_Color c, Uint8 r, Uint8 g, Uint8 b) { return c.r == r && c.g == g && c.b == b; };
    EXPECT_TRUE(isColour(pixelAt(png, 0, 0), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(png, 639, 1135), 0, 0, 0));
    // The rectangle spans y 300 to 400 from the bottom. Its upper edge becomes row 1136 - 400 =
    // 736, and bottom = 836 is the first row below it, hence the bottom - 1 in the red check.
    int top = 1136 - 400, bottom = 1136 - 300;  // rows 736 .. 835 are red
    EXPECT_TRUE(isColour(pixelAt(png, 100, top), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(png, 299, bottom - 1), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(png, 200, 785), 255, 0, 0));
    // With x = 100 and a width of 200 the red columns are 100 to 299, so 99 and 300 are the
    // closest ones that must stay black. An edge that is off by one pixel fails here.
    EXPECT_TRUE(isColour(pixelAt(png, 99, 785), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(png, 300, 785), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(png, 200, top - 1), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(png, 200, bottom), 0, 0, 0));
}

TEST_F(ShellHelpers, OutlinedLabelKeepsBlanksAndLineFeedsAroundItsText) {
    const std::string font = "Fonts/ERASDEMI.ttf";
    engine::Label* plain =
        addALabelTTF(nullptr, font, "abc", 30, {0, 0}, 0, {0.5f, 0.5f}, engine::TextHAlignment::Center, 1.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getParent(), nullptr);

    engine::Label* outlined =
        addALabelTTF_Stroke(root, font, "abc", 30, 2, {320, 568}, 5, {0.5f, 0.5f}, engine::Color3B(0, 0, 0),
                            engine::Color3B(255, 255, 255), engine::TextHAlignment::Left, 1.5f);
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->getString(), "\n abc \n");
    EXPECT_EQ(outlined->getLineCount(), 3);
    EXPECT_TRUE(outlined->getDefinition().outline);
    EXPECT_FLOAT_EQ(outlined->getDefinition().outlineWidth, 2.0f);
    EXPECT_EQ(outlined->getDefinition().hAlignment, engine::TextHAlignment::Center);
    EXPECT_EQ(outlined->getParent(), root);
    EXPECT_FLOAT_EQ(outlined->getScaleX(), 1.5f);
    // Three lines tall and wider than the bare text.
    EXPECT_GT(outlined->getContentSize().height, 2.5f * plain->getContentSize().height);
    EXPECT_GT(outlined->getContentSize().width, plain->getContentSize().width);

    setStringLabelTTF_Stroke(outlined, "123");
    EXPECT_EQ(outlined->getString(), "\n 123 \n");
    EXPECT_EQ(outlined->getLineCount(), 3);
}

// The width that fitting goes by is that of the widest line's words alone,
// spaces at its ends and empty lines left out: as wide as a label of just
// those words.
TEST_F(ShellHelpers, DrawnTextWidthIsThatOfTheWidestLinesWordsAlone) {
    const std::string font = "Fonts/ERASDEMI.ttf";
    const auto make = [&font](const std::string& text, int outline) {
        if (outline == 0) {
            return addALabelTTF(nullptr, font, text, 30, {0, 0}, 0, {0.5f, 0.5f}, engine::TextHAlignment::Center, 1.0f);
        }
        return addALabelTTF_Stroke(nullptr, font, text, 30, outline, {0, 0}, 0, {0.5f, 0.5f}, engine::Color3B(0, 0, 0),
                                   engine::Color3B(255, 255, 255), engine::TextHAlignment::Center, 1.0f);
    };
    struct Case {
        const char* text;
        const char* widest;  // the words that set the width; "" for none
    } cases[] = {
        {"Jump", "Jump"},
        {"  Direction  ", "Direction"},
        {"ab\n  wide words \nc", "wide words"},
        {"   ", ""},
        {"\n\n", ""},
        {"a  b", "a  b"},
    };
    for (int outline : {0, 2}) {
        for (const Case& c : cases) {
            engine::Label* label = make(c.text, outline);
            ASSERT_NE(label, nullptr);
            engine::Label* words =
                *c.widest != '\0' ? engine::Label::createWithDefinition(c.widest, label->getDefinition()) : nullptr;
            const float expected = words != nullptr ? words->getContentSize().width : 0.0f;
            EXPECT_FLOAT_EQ(drawnTextWidth(label), expected) << '"' << c.text << "\" outline " << outline;
        }
    }
}

// Registers numbered frames that all show the same picture, so tests tell them apart by pointer
// and not by what is drawn.
class ShellAnimation : public ShellHelpers {
protected:
    void SetUp() override {
        ShellHelpers::SetUp();
        ASSERT_TRUE(writePng(file("frame.png"), 20, 30, {255, 255, 255, 255}));
        // Number 4 is absent, which leaves a gap between 3 and 5. The run from 998 to 1000 crosses
        // from three digits to four, where the zero padding of the names ends.
        for (int i : {0, 1, 2, 3, 5, 6, 7, 998, 999, 1000}) {
            frames[i] = addFrame(animationFrameName("Probe/Walk", i), file("frame.png"));
            ASSERT_NE(frames[i], nullptr);
        }
        sprite = engine::Sprite::create();
        root->addChild(sprite);
    }
    // Indexed directly by frame number, so 1000 needs 1001 entries. Numbers that were not
    // registered stay null.
    engine::SpriteFrame* frames[1001] = {};
    engine::Sprite* sprite = nullptr;
};

TEST_F(ShellAnimation, AnimationsAskForTheNumberedFramesInOrder) {
    struct Case {
        int first, count;
        std::vector<int> numbers;
    } cases[] = {
        {0, 4, {0, 1, 2, 3}}, {5, 3, {5, 6, 7}}, {998, 3, {998, 999, 1000}}, {0, 0, {}}, {0, -2, {}},
    };
    for (const Case& c : cases) {
        // The helper takes the count before the first number, the reverse of the order in Case. A
        // count of 0 or -2 still gives an action, with no frames and a duration of 0.
        engine::Animate* animate = createAnimation3("Probe/Walk", c.count, c.first, 0.06f, true, false);
        ASSERT_NE(animate, nullptr);
        std::vector<engine::SpriteFrame*> expected;
        for (int n : c.numbers) expected.push_back(frames[n]);
        EXPECT_EQ(animate->getAnimation()->getFrames(), expected) << c.first;
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.06f * static_cast<float>(c.numbers.size()));
    }
    // Frames that are missing are left out rather than crashing the run.
    engine::Animate* gaps = createAnimation3("Probe/Walk", 3, 3, 0.1f, true, false);
    // Starting at 3 with a count of 3 asks for 3, 4 and 5. Number 4 does not exist and its place
    // is not filled by 6, so two frames remain.
    EXPECT_EQ(gaps->getAnimation()->getFrames(), (std::vector<engine::SpriteFrame*>{frames[3], frames[5]}));
    // From files: each frame is the picture of that name.
    ASSERT_TRUE(writePng(file("frame_000.png"), 4, 4, {0, 0, 0, 255}));
    engine::Animate* fromFiles = createAnimation3(dataDir() + "/frame", 2, 0, 0.1f, false, true);
    // Two files are asked for, but only frame_000.png was written, so the missing frame_001.png is
    // skipped just like a missing sheet frame.
    ASSERT_EQ(fromFiles->getAnimation()->getFrames().size(), 1u);
    EXPECT_TRUE(fromFiles->getAnimation()->getRestoreOriginalFrame());
}

// A round builds its hero's animations anew each time; the whole ones come
// ready-made from the sheet's cache, and only while its frames stay as they
// were.
TEST_F(ShellAnimation, WholeSheetAnimationsAreKeptUntilTheFramesChange) {
    engine::Animation* first = createAnimation3("Probe/Walk", 4, 0, 0.1f, true, false)->getAnimation();
    EXPECT_EQ(createAnimation3("Probe/Walk", 4, 0, 0.1f, true, false)->getAnimation(), first);
    EXPECT_NE(createAnimation3("Probe/Walk", 4, 0, 0.2f, true, false)->getAnimation(), first) << "another delay";
    EXPECT_NE(createAnimation3("Probe/Walk", 4, 0, 0.1f, true, true)->getAnimation(), first) << "another ending";

    // One with a gap is not kept: the missing frame may come later.
    engine::Animation* gappy = createAnimation3("Probe/Walk", 3, 3, 0.1f, true, false)->getAnimation();
    ASSERT_EQ(gappy->getFrames().size(), 2u);
    engine::SpriteFrame* four = addFrame(animationFrameName("Probe/Walk", 4), file("frame.png"));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(createAnimation3("Probe/Walk", 3, 3, 0.1f, true, false)->getAnimation()->getFrames(),
              (std::vector<engine::SpriteFrame*>{frames[3], four, frames[5]}));

    // A frame added under a kept name is what the next animation shows.
    engine::SpriteFrame* newZero = addFrame(animationFrameName("Probe/Walk", 0), file("frame.png"));
    ASSERT_NE(newZero, nullptr);
    EXPECT_EQ(createAnimation3("Probe/Walk", 4, 0, 0.1f, true, false)->getAnimation()->getFrames().front(), newZero);
}

TEST_F(ShellAnimation, DoAnimationNeverRestartsWhatRunsUnderItsTag) {
    sprite->setPosition(12.7f, -3.5f);
    doAnimation3(sprite, 5, "Probe/Walk", 4, 0, 0.1f, false);
    // The position is cut towards zero: 12.7 becomes 12 and -3.5 becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(12, -3));
    engine::Action* running = sprite->getActionByTag(5);
    ASSERT_NE(running, nullptr);

    step(3);
    sprite->setPosition(5.5f, 5.5f);
    doAnimation3(sprite, 5, "Probe/Walk", 4, 0, 0.1f, false);
    EXPECT_EQ(sprite->getActionByTag(5), running);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // The second call leaves the position alone as well. Had it cut the position before checking
    // the tag, this would be (5, 5).
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(5.5f, 5.5f));

    // Run once, the sprite stays on the last frame.
    step(30);
    // Four frames of 0.1 s last 0.4 s, about 24 steps at 60 per second, so the run is over after 3
    // + 30 steps.
    EXPECT_EQ(sprite->getActionByTag(5), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[3]);
}

TEST_F(ShellAnimation, LoopingAnimationRunsUntilStoppedByTag) {
    doAnimation3(sprite, 1, "Probe/Walk", 4, 0, 0.05f, true);
    // One round takes 4 x 0.05 = 0.2 s, or 12 steps, so 60 steps cover about five rounds.
    step(60);
    ASSERT_NE(sprite->getActionByTag(1), nullptr);
    EXPECT_LT(sprite->getActionByTag(1)->getDuration(), 0.0f);  // repeats for ever
    // Frames that cannot be found loop nothing: the run goes on.
    doAnimation3(sprite, 2, "Probe/Missing", 4, 0, 0.05f, true);
    step(2);
    EXPECT_EQ(sprite->getActionByTag(2), nullptr);
    customStopActionByTag(sprite, 1);
    EXPECT_EQ(sprite->getActionByTag(1), nullptr);
}

// Two actions share tag 1000, so stopping just the first match would leave one running beside the
// new action.
TEST_F(ShellAnimation, StopAndRedoReplacesEveryActionUnderTheTag) {
    engine::Action* a = engine::MoveBy::create(10.0f, {100, 0});
    engine::Action* b = engine::RotateBy::create(10.0f, 90);
    engine::Action* other = engine::ScaleTo::create(10.0f, 3.0f);
    a->setTag(1000);
    b->setTag(1000);
    other->setTag(7);
    sprite->runAction(a);
    sprite->runAction(b);
    sprite->runAction(other);

    customStopActionByTag(sprite, 55);  // nothing under that tag: all keep running
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 3u);

    engine::Action* fresh = engine::ScaleTo::create(0.1f, 2.0f);
    customStopAndRedoAction(sprite, 1000, fresh);
    // Three actions less the two under tag 1000 plus the fresh one makes 2. The helper sets the
    // tag on the fresh action itself, as it was created without one.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(sprite->getActionByTag(1000), fresh);
    EXPECT_EQ(fresh->getTag(), 1000);
    EXPECT_EQ(sprite->getActionByTag(7), other);
}

}  // namespace
