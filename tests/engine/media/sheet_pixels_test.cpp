// One picture packed five ways in one sheet (upright, trimmed, trimmed with a
// rounded offset, turned, turned and trimmed; odd sizes, an uneven trim)
// must draw exactly the pixels of the upright untrimmed frame, at any scale
// and with the picture's centre on a pixel's corner or its middle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/media/sprite.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "media_support.h"

using namespace engine;
using media_test::Picture;

namespace {

class SheetPixels : public media_test::RuntimeTest {
protected:
    struct Placement {
        const char* what;
        Vec2 anchor;
        float scale;
        bool nearest;
    };

    Picture draw(const std::string& frame, const Placement& p, const std::string& sheet = "exact_sheet.plist") {
        boot([frame, p, sheet] {
            Scene* s = Scene::create();
            EXPECT_TRUE(Engine::instance()->spriteFrames()->addSpriteFramesWithFile(sheet));
            Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
            EXPECT_NE(sprite, nullptr) << frame;
            if (sprite == nullptr) return s;
            sprite->getTexture()->setNearestFilter(p.nearest);
            sprite->setAnchorPoint(p.anchor);
            sprite->setPosition(200, 300);
            sprite->setScale(p.scale);
            s->addChild(sprite);
            return s;
        });
        Picture picture = shot();
        runtime_.reset();
        return picture;
    }
};

::testing::AssertionResult samePixels(const Picture& want, const Picture& got) {
    if (want.width != got.width || want.height != got.height) return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            if (want.at(x, y) == got.at(x, y)) continue;
            if (differing++ == 0) first << "first at (" << x << ", " << y << ")";
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, " << first.str();
}

TEST_F(SheetPixels, EveryPackingOfAPictureDrawsTheUprightUntrimmedPixels) {
    const Placement placements[] = {
        {"corner anchor, scale 1, smooth", Vec2(0, 0), 1.0f, false},
        {"corner anchor, scale 3, sharp", Vec2(0, 0), 3.0f, true},
        // A 9 x 7 picture centred on a whole unit has its edges on half pixels.
        {"centred, scale 1, sharp", Vec2(0.5f, 0.5f), 1.0f, true},
        {"centred, scale 5, sharp", Vec2(0.5f, 0.5f), 5.0f, true},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        const Picture plain = draw("plain.png", p);
        // The picture shows at all: its core's first colour is on screen.
        bool seen = false;
        for (int y = 0; y < plain.height && !seen; ++y) {
            for (int x = 0; x < plain.width && !seen; ++x) seen = plain.at(x, y) == std::vector<int>{40, 250, 0};
        }
        EXPECT_TRUE(seen);
        for (const char* frame : {"trimmed.png", "rounded.png", "turned.png", "turned_trimmed.png"}) {
            EXPECT_TRUE(samePixels(plain, draw(frame, p))) << frame;
        }
    }
}

// The same frames as another packer lays them out, in a sheet of another
// size (97 x 37, format 3) at other places: each draws the pixels it draws
// from the first sheet, whatever its place and the sheet's size.
TEST_F(SheetPixels, AnotherSheetLayoutDrawsTheSamePixels) {
    const Placement placements[] = {
        {"corner anchor, scale 1, smooth", Vec2(0, 0), 1.0f, false},
        {"corner anchor, scale 2, sharp", Vec2(0, 0), 2.0f, true},
        {"centred, scale 1, sharp", Vec2(0.5f, 0.5f), 1.0f, true},
        {"centred, scale 3, smooth", Vec2(0.5f, 0.5f), 3.0f, false},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        for (const char* frame : {"plain.png", "trimmed.png", "rounded.png", "turned.png", "turned_trimmed.png"}) {
            EXPECT_TRUE(samePixels(draw(frame, p), draw(frame, p, "exact_sheet_wide.plist"))) << frame;
        }
    }
}

}  // namespace
