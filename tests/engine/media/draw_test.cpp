// Headless drawing checked by pixels: sizes, stretched pictures, sheet
// frames under rotation, trimmed frames, opacity and batching.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/view.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "media_support.h"

using namespace engine;
using media_test::Picture;

namespace {

using Rgb = std::vector<int>;
// Colours are three plain ints because Picture::at returns {r, g, b} without alpha, so the two
// compare directly. A point off the picture comes back as {-1, -1, -1} and so matches none of
// these.
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kCyan{0, 255, 255};
const Rgb kMagenta{255, 0, 255};

class DrawTest : public media_test::RuntimeTest {};

// The design height stays 1136 and the width follows the frame's shape, rounded up: 1080 / 2340 *
// 1136 is 524.3 and gives 525, while 480 / 800 * 1136 is 681.6 and gives 682.
TEST_F(DrawTest, FixedHeightSizesFollowTheFrame) {
    struct Case {
        float w, h, designWidth;
    };
    // 480x800; 9:16; 9:19.5; 3:4.
    for (Case c : {Case{480, 800, 682}, Case{1080, 1920, 639}, Case{1080, 2340, 525}, Case{1536, 2048, 852},
                   Case{640, 1136, 640}}) {
        auto options = defaultOptions();
        options.frameSize = Size(c.w, c.h);
        boot(options);
        EXPECT_EQ(engine().getWinSize(), Size(c.designWidth, 1136)) << c.w << "x" << c.h;
        // boot() builds the new Runtime before its assignment destroys the old one. Resetting here
        // keeps two runtimes from being alive together on the next pass.
        runtime_.reset();
    }
}

TEST_F(DrawTest, ScreenshotHasTheFrameSize) {
    for (Size frame : {Size(640, 1136), Size(480, 800)}) {
        auto options = defaultOptions();
        options.frameSize = frame;
        boot(options);
        Picture p = shot();
        EXPECT_EQ(p.width, static_cast<int>(frame.width));
        EXPECT_EQ(p.height, static_cast<int>(frame.height));
        // Read with at(), not atDesign(): in the 480x800 frame a design unit is smaller than a
        // pixel, so the design mapping would not hold. The plain scene draws nothing, which leaves
        // the corner black.
        EXPECT_EQ(p.at(0, 0), kBlack);
        runtime_.reset();
    }
}

TEST_F(DrawTest, TintedStretchedPixelCoversExactlyItsRectangle) {
    boot([] {
        Scene* s = Scene::create();
        Sprite* pixel = Sprite::create("pixel.png");
        pixel->getTexture()->setNearestFilter(true);
        pixel->setAnchorPoint(Vec2(0, 0));
        pixel->setPosition(100, 200);
        pixel->setScaleX(120);
        pixel->setScaleY(50);
        pixel->setColor(Color3B(255, 0, 0));
        s->addChild(pixel);
        return s;
    });
    Picture p = shot();
    // Inside, at the corners and the middle.
    for (auto xy : {std::pair<float, float>{100, 200}, {219, 200}, {100, 249}, {219, 249}, {160, 225}}) {
        EXPECT_EQ(p.atDesign(xy.first, xy.second), kRed) << xy.first << "," << xy.second;
    }
    // One pixel outside each edge: untouched, so the edges are hard.
    for (auto xy : {std::pair<float, float>{99, 225}, {220, 225}, {160, 199}, {160, 250}}) {
        EXPECT_EQ(p.atDesign(xy.first, xy.second), kBlack) << xy.first << "," << xy.second;
    }
}

// Both frames show, upright, blue and yellow over cyan and magenta: "rot.png"
// (6x2, stored turned in the sheet) and "quad.png" (2x2, stored upright).
// Each is drawn 60 design units wide around (320, 568) and turned; every
// quarter must land where the node's clockwise rotation puts it.
TEST_F(DrawTest, SheetFramesDrawUprightAndTurnWithTheirNode) {
    struct Frame {
        const char* name;
        float scale, w, h;  // drawn size in design units
    };
    for (const char* sheet : {"sheet_format2.plist", "sheet_format3.plist"}) {
        for (Frame f : {Frame{"rot.png", 10, 60, 20}, Frame{"quad.png", 30, 60, 60}}) {
            for (float rotation : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f}) {
                SCOPED_TRACE(std::string(sheet) + " " + f.name + " at " + std::to_string(rotation));
                // Copies for the lambda to capture by value. boot() stores the lambda in app_,
                // where it outlives this pass of the loop, so it must not refer to the loop's own
                // variables.
                const std::string sheetName = sheet;
                const std::string frameName = f.name;
                const float scale = f.scale;
                boot([sheetName, frameName, scale, rotation] {
                    EXPECT_TRUE(Engine::instance()->spriteFrames()->addSpriteFramesWithFile(sheetName));
                    Scene* s = Scene::create();
                    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
                    EXPECT_NE(sprite, nullptr);
                    // An ASSERT macro returns void and cannot be used in a lambda that returns a
                    // Scene*. The EXPECT records the failure, and the early return avoids using a
                    // null sprite.
                    if (sprite == nullptr) return s;
                    // Nearest filtering keeps neighbouring texels from mixing, so the exact colour
                    // comparisons below hold up to the seams between the quarters.
                    sprite->getTexture()->setNearestFilter(true);
                    sprite->setPosition(320, 568);
                    sprite->setScale(scale);
                    sprite->setRotation(rotation);
                    s->addChild(sprite);
                    return s;
                });
                Picture p = shot();
                const float a = rotation * static_cast<float>(M_PI) / 180.0f;
                // The middle of each quarter, upright, relative to the centre (y up).
                const struct {
                    float x, y;
                    Rgb colour;
                } quarters[4] = {{-f.w / 4, f.h / 4, kBlue},
                                 {f.w / 4, f.h / 4, kYellow},
                                 {-f.w / 4, -f.h / 4, kCyan},
                                 {f.w / 4, -f.h / 4, kMagenta}};
                for (const auto& q : quarters) {
                    // A clockwise turn with y up. For "rot.png" at 90 degrees the blue quarter's
                    // middle (-15, 5) goes to (5, 15), which is design point (325, 583). Rounding
                    // in cos and sin may shift the probe by one pixel, but each quarter's middle
                    // is at least 5 units from its edges.
                    const float x = q.x * std::cos(a) + q.y * std::sin(a);
                    const float y = -q.x * std::sin(a) + q.y * std::cos(a);
                    EXPECT_EQ(p.atDesign(320 + x, 568 + y), q.colour) << "quarter at " << q.x << "," << q.y;
                }
                runtime_.reset();
            }
        }
    }
}

TEST_F(DrawTest, SpriteTurnedByAnyAngleCoversItsTurnedRectangle) {
    boot([] {
        Engine::instance()->spriteFrames()->addSpriteFramesWithFile("sheet_format2.plist");
        Scene* s = Scene::create();
        Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");  // 4x4 red
        sprite->setPosition(320, 568);
        sprite->setScale(20);  // 80x80
        sprite->setRotation(45);
        s->addChild(sprite);
        return s;
    });
    // A diamond: its corners reach 56 units out along the axes, its sides
    // pass 28 units out along the diagonals.
    Picture p = shot();
    // With a half side of 40, a point is inside when |dx| + |dy| is below 40 * sqrt(2), about
    // 56.6. (338, 586) gives 18 + 18 = 36 and (370, 568) gives 50, so both are red.
    for (auto xy : {std::pair<float, float>{320, 568}, {370, 568}, {270, 568}, {320, 618}, {320, 518}, {338, 586}}) {
        EXPECT_EQ(p.atDesign(xy.first, xy.second), kRed) << xy.first << "," << xy.second;
    }
    // The same sum puts these outside: (380, 568) gives 60 and (352, 600) gives 32 + 32 = 64. An
    // unturned 80x80 square would cover (352, 600), so that point proves the turn.
    for (auto xy : {std::pair<float, float>{380, 568}, {320, 628}, {352, 600}, {288, 536}}) {
        EXPECT_EQ(p.atDesign(xy.first, xy.second), kBlack) << xy.first << "," << xy.second;
    }
}

TEST_F(DrawTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginal) {
    boot([] {
        EXPECT_TRUE(Engine::instance()->spriteFrames()->addSpriteFramesWithFile("sheet_format2.plist"));
        Scene* s = Scene::create();
        Sprite* sprite = Sprite::createWithSpriteFrameName("trim.png");
        sprite->getTexture()->setNearestFilter(true);
        // The content size is that of the untrimmed picture. The anchor (0, 0) therefore places
        // the corner of the 8x8 original at (100, 100), not the corner of the green part.
        EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(100, 100);
        sprite->setScale(10);
        s->addChild(sprite);
        return s;
    });
    // 4x2 green, centred in 8x8 and moved by (1, -2): x 3..7, y 1..3 (x10).
    Picture p = shot();
    // In design units the green covers x 130 to 170 and y 110 to 130, and the probes sit just
    // inside and just outside those edges. If the offset were ignored, green would cover x 120 to
    // 160 and y 130 to 150, and the last probe at (150, 131) would catch it.
    EXPECT_EQ(p.atDesign(131, 111), kGreen);
    EXPECT_EQ(p.atDesign(168, 128), kGreen);
    EXPECT_EQ(p.atDesign(128, 120), kBlack);
    EXPECT_EQ(p.atDesign(171, 120), kBlack);
    EXPECT_EQ(p.atDesign(150, 108), kBlack);
    EXPECT_EQ(p.atDesign(150, 131), kBlack);
}

TEST_F(DrawTest, FlippedSpriteMirrorsItsPicture) {
    boot([] {
        Engine::instance()->spriteFrames()->addSpriteFramesWithFile("sheet_format2.plist");
        Scene* s = Scene::create();
        Sprite* sprite = Sprite::createWithSpriteFrameName("rot.png");
        sprite->getTexture()->setNearestFilter(true);
        sprite->setPosition(320, 568);
        sprite->setScale(10);
        sprite->setFlippedX(true);
        s->addChild(sprite);
        return s;
    });
    Picture p = shot();
    // The picture spans x 290 to 350, so 300 lies in its left half and 340 in its right. Yellow
    // and blue have changed sides, and magenta below yellow shows that the rows kept their order.
    // The frame is stored turned in the sheet, so the flip has to act on the upright picture and
    // not on the stored axes.
    EXPECT_EQ(p.atDesign(300, 573), kYellow);
    EXPECT_EQ(p.atDesign(340, 573), kBlue);
    EXPECT_EQ(p.atDesign(300, 563), kMagenta);
}

TEST_F(DrawTest, OpacityCascadesOnlyFromCascadingParents) {
    // Column x: parent opacity, parent cascades, child opacity -> grey level.
    struct Case {
        float x;
        uint8_t parentOpacity;
        bool cascade;
        uint8_t childOpacity;
        int grey;
    };
    // The pixel is white on black, so the grey level equals the effective opacity. With cascading
    // it is parent * child / 255, so 128 and 128 give about 64. Without it the parent's 128 is
    // ignored and the child stays at 255.
    const std::vector<Case> cases = {{50, 128, true, 255, 128},
                                     {150, 128, true, 128, 64},
                                     {250, 128, false, 255, 255},
                                     {350, 255, true, 255, 255},
                                     {450, 0, true, 255, 0}};
    boot([cases] {
        Scene* s = Scene::create();
        for (const Case& c : cases) {
            Node* parent = Node::create();
            // The parent's opacity is set before the child joins, so a child added later must be
            // affected as well.
            parent->setOpacity(c.parentOpacity);
            parent->setCascadeOpacityEnabled(c.cascade);
            Sprite* child = Sprite::create("pixel.png");
            child->setOpacity(c.childOpacity);
            child->setAnchorPoint(Vec2(0, 0));
            child->setPosition(c.x, 100);
            child->setScale(40);
            parent->addChild(child);
            s->addChild(parent);
        }
        return s;
    });
    Picture p = shot();
    for (const Case& c : cases) {
        Rgb px = p.atDesign(c.x + 20, 120);
        // The tolerance of 2 absorbs rounding in the opacity product and in blending.
        EXPECT_NEAR(px[0], c.grey, 2) << "column " << c.x;
        EXPECT_EQ(px[0], px[1]);
    }
}

// An opaque picture at full opacity is drawn without blending; faded, or
// with transparent texels, it blends as before.
TEST_F(DrawTest, OpaquePicturesSkipBlendingOnlyWhileNothingShowsThrough) {
    boot([] {
        Scene* s = Scene::create();
        // A red floor, then white squares over it at full and half opacity.
        for (int i = 0; i < 3; ++i) {
            Sprite* pixel = Sprite::create("pixel.png");
            pixel->setAnchorPoint(Vec2(0, 0));
            if (i == 0) {
                pixel->setColor(Color3B(255, 0, 0));
                pixel->setScale(400);
            } else {
                pixel->setPosition(100.0f * i, 100);
                pixel->setScale(40);
                pixel->setOpacity(i == 1 ? 255 : 128);
            }
            s->addChild(pixel);
        }
        return s;
    });
    Texture* opaque = engine().textures()->addImage("pixel.png");
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->isOpaque());
    Texture* sheet = engine().textures()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isOpaque()) << "a sheet has transparent texels between its frames";
    Picture p = shot();
    EXPECT_EQ(p.atDesign(120, 120), Rgb({255, 255, 255}));
    Rgb half = p.atDesign(220, 120);
    EXPECT_EQ(half[0], 255);
    EXPECT_NEAR(half[1], 128, 2);
    EXPECT_NEAR(half[2], 128, 2);
    EXPECT_EQ(p.atDesign(320, 120), Rgb({255, 0, 0}));
}

TEST_F(DrawTest, QuadsSharingATextureGoOutInOneCall) {
    boot([] {
        Engine::instance()->spriteFrames()->addSpriteFramesWithFile("sheet_format2.plist");
        Scene* s = Scene::create();
        for (int i = 0; i < 12; ++i) {
            // Two frames of different size, one of them stored turned, alternate but share the
            // sheet's texture. Neither the frame nor the angle may break the batch.
            Sprite* sprite = Sprite::createWithSpriteFrameName(i % 2 ? "red.png" : "rot.png");
            sprite->setPosition(40.0f * i + 20, 500);
            sprite->setRotation(10.0f + 15.0f * i);  // never a quarter turn
            s->addChild(sprite);
        }
        return s;
    });
    EXPECT_EQ(runtime().draw(), 1);
    // A picture of another texture in the middle of the order splits the
    // batch in three.
    std::vector<Node*> sheetSprites(scene()->getChildren().begin(), scene()->getChildren().end());
    // The last six sprites move to order 1 and the pixel joins at order 0, behind the first six.
    // Drawing then goes six from the sheet, the pixel, six from the sheet: three calls. The loop
    // walks a copy of the child list, so reordering cannot disturb it.
    for (size_t i = 6; i < sheetSprites.size(); ++i) sheetSprites[i]->setLocalZOrder(1);
    scene()->addChild(Sprite::create("pixel.png"), 0);
    EXPECT_EQ(runtime().draw(), 3);
}

TEST_F(DrawTest, FadeDrawsItsColourOverTheScene) {
    boot([] {
        Scene* s = Scene::create();
        Sprite* pixel = Sprite::create("pixel.png");
        pixel->setAnchorPoint(Vec2(0, 0));
        pixel->setScaleX(640);
        pixel->setScaleY(1136);
        s->addChild(pixel);
        return s;
    });
    EXPECT_EQ(shot().atDesign(320, 568), (Rgb{255, 255, 255}));
    engine().replaceSceneFade(Scene::create(), 1.0f, Color3B(0, 0, 255));
    runtime().step(16);  // a quarter in: half-way to the colour over the white scene
    Rgb quarter = shot().atDesign(320, 568);
    // White and the fade colour both have full blue, so blue stays at 255 while red falls from 255
    // towards 0.
    EXPECT_EQ(quarter[2], 255);
    // The way to the middle takes 30 frames, so one frame changes red by 255 / 30 = 8.5. A
    // tolerance of 12 allows for being one frame off the exact quarter.
    EXPECT_NEAR(quarter[0], 128, 12);
    runtime().step(14);  // the middle: all colour
    EXPECT_EQ(shot().atDesign(320, 568), kBlue);
}

}  // namespace
