// Sheets, textures, sprites, labels and frame animation on real files,
// including files that are missing or broken.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/animation.h"
#include "engine/media/label.h"
#include "engine/media/media_backend.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "media_support.h"

using namespace engine;

namespace {

class ContentTest : public media_test::RuntimeTest {
protected:
    // These references come from the running engine, so each test calls boot() before it uses
    // them.
    SpriteFrameCache& frames() { return *engine().spriteFrames(); }
    TextureCache& textures() { return *engine().textures(); }
    // Returns the full path. The temporary stream is closed by then, so the caller can load the
    // file at once.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = out_.file(name);
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ContentTest, SheetsOfBothFormatsGiveTheSameFrames) {
    boot();
    for (const char* sheet : {"sheet_format2.plist", "sheet_format3.plist"}) {
        SCOPED_TRACE(sheet);
        frames().removeAll();
        ASSERT_TRUE(frames().addSpriteFramesWithFile(sheet));
        EXPECT_EQ(frames().size(), 4u);
        SpriteFrame* red = frames().getSpriteFrameByName("red.png");
        SpriteFrame* trim = frames().getSpriteFrameByName("trim.png");
        SpriteFrame* rot = frames().getSpriteFrameByName("rot.png");
        ASSERT_TRUE(red && trim && rot);
        EXPECT_EQ(red->getRect(), Rect(0, 0, 4, 4));
        EXPECT_FALSE(red->isRotated());
        EXPECT_EQ(trim->getOffset(), Vec2(1, -2));
        EXPECT_EQ(trim->getOriginalSize(), Size(8, 8));
        // Stored turned, it comes out upright, from a copy turned on loading
        // below the sheet's picture; all frames keep sharing one texture.
        EXPECT_EQ(rot->getRect().size, Size(6, 2));
        EXPECT_GE(rot->getRect().origin.y, 16.0f);
        EXPECT_FALSE(rot->isRotated());
        EXPECT_EQ(rot->getTexture(), red->getTexture());
        EXPECT_EQ(frames().getSpriteFrameByName("RED.PNG"), nullptr);
    }
}

TEST_F(ContentTest, BrokenOrMissingSheetsLeaveTheCacheAsItWas) {
    boot();
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_format2.plist"));
    SpriteFrame* before = frames().getSpriteFrameByName("red.png");
    const std::string png = media_test::fixtures() + "/sheet.png";
    auto sheet = [&](const std::string& frameBody, const std::string& texture) {
        return "<plist><dict><key>frames</key><dict><key>red.png</key><dict>" + frameBody +
               "</dict><key>new.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict></dict>"
               "<key>metadata</key><dict><key>textureFileName</key><string>" +
               texture + "</string></dict></dict></plist>";
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing file", out_.file("nothing.plist")},
        {"empty file", write("empty.plist", "")},
        {"not XML", write("text.plist", "frames: red.png")},
        {"cut short", write("cut.plist", sheet("<key>frame</key><string>{{0,0},{4,4}}</string>", png).substr(0, 90))},
        {"no frames", write("noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>")},
        {"bad rectangle", write("badrect.plist", sheet("<key>frame</key><string>{{0,0},{four,4}}</string>", png))},
        {"negative size", write("negative.plist", sheet("<key>frame</key><string>{{0,0},{-4,4}}</string>", png))},
        {"no rectangle", write("norect.plist", sheet("<key>rotated</key><true/>", png))},
        {"bad rotation",
         write("badrot.plist",
               sheet("<key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><string>yes</string>", png))},
        {"outside picture", write("outside.plist", sheet("<key>frame</key><string>{{10,10},{8,8}}</string>", png))},
        {"rotated outside",
         write("rotout.plist", sheet("<key>frame</key><string>{{0,8},{9,2}}</string><key>rotated</key><true/>", png))},
        {"missing picture",
         write("nopic.plist", sheet("<key>frame</key><string>{{0,0},{4,4}}</string>", "/no/such.png"))},
        {"picture not an image", write("notimage.plist", sheet("<key>frame</key><string>{{0,0},{4,4}}</string>",
                                                               media_test::fixtures() + "/not_an_image.png"))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(frames().addSpriteFramesWithFile(c.second)) << c.first;
        EXPECT_EQ(frames().size(), 4u) << c.first;
        EXPECT_EQ(frames().getSpriteFrameByName("red.png"), before) << c.first;
        EXPECT_EQ(frames().getSpriteFrameByName("new.png"), nullptr) << c.first;
    }
    // The well-formed version of the same sheet is taken, replacing red.png.
    EXPECT_TRUE(frames().addSpriteFramesWithFile(
        write("good.plist", sheet("<key>frame</key><string>{{0,0},{4,4}}</string>", png))));
    EXPECT_EQ(frames().size(), 5u);
    EXPECT_NE(frames().getSpriteFrameByName("red.png"), before);
}

TEST_F(ContentTest, MissingPicturesAndFramesGiveNoSpriteAndNoCrash) {
    boot();
    // A missing file, a file that is no image and an unknown frame name are all told by a null
    // result, so callers must check it.
    EXPECT_EQ(Sprite::create("no/such.png"), nullptr);
    EXPECT_EQ(Sprite::create("not_an_image.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    Sprite* sprite = Sprite::create("pixel.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setSpriteFrame("nothing.png");  // unknown name: unchanged
    EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
    Sprite* empty = Sprite::create();
    // Attached to the scene so that the draw below really visits a sprite that has no picture.
    scene()->addChild(empty);
    runtime().draw();  // an empty sprite draws nothing
}

TEST_F(ContentTest, TexturesLoadOnceAndUnusedOnesAreDropped) {
    boot();
    Texture* pixel = textures().addImage("pixel.png");
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->getPixelSize(), Size(1, 1));
    // The second request returns the same object, so the file is not held twice.
    EXPECT_EQ(textures().addImage("pixel.png"), pixel);
    // The sprite in the scene keeps sheet.png in use, while nothing but the cache holds on to
    // pixel.png once the frame has passed.
    Sprite* user = Sprite::create("sheet.png");
    scene()->addChild(user);
    runtime().step();  // the frame's autorelease pool lets go of the new objects
    // Compared with the count from before, so textures loaded earlier for other reasons do not
    // disturb the test.
    const size_t loaded = textures().textureCount();
    textures().removeUnusedTextures();
    EXPECT_EQ(textures().textureCount(), loaded - 1);
    EXPECT_EQ(textures().getTextureForKey("pixel.png"), nullptr);
    EXPECT_NE(textures().getTextureForKey("sheet.png"), nullptr);
}

// A picture decoded ahead on a worker thread is the picture addImage would
// have loaded; one that turns out missing or broken gives null there, as
// the plain load does, and a prefetch nobody takes is simply dropped.
TEST_F(ContentTest, PrefetchedPicturesLoadAsThePlainLoadDoes) {
    boot();
    for (const char* path : {"pixel.png", "no/such.png", "not_an_image.png", "sheet.png"}) textures().prefetch(path);
    textures().prefetch("pixel.png");  // a second ask while the first is under way
    Texture* pixel = textures().addImage("pixel.png");
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->getPixelSize(), Size(1, 1));
    EXPECT_TRUE(pixel->isOpaque());
    EXPECT_EQ(textures().addImage("no/such.png"), nullptr);
    EXPECT_EQ(textures().addImage("not_an_image.png"), nullptr);
    textures().prefetch("pixel.png");  // known already: nothing to decode
    EXPECT_EQ(textures().addImage("pixel.png"), pixel);
    // sheet.png is never asked for: the runtime ends with its decode under
    // way or waiting, and waits for it.
}

// Writes `surface` as a PNG into the test's own content folder and names it.
std::string savePng(SDL_Surface* surface, const std::string& path) {
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

// A small picture with every kind of texel a plain file can hold: opaque,
// clear and half-clear ones, in a pattern that shows a row or a channel out
// of place. `opaque` makes every texel opaque but the last, which keeps
// `lastAlpha`.
SDL_Surface* pattern(Uint32 format, int w, int h, bool opaque, uint8_t lastAlpha = 255) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 0] = static_cast<uint8_t>(x * 37 + y);
            row[x * 4 + 1] = static_cast<uint8_t>(y * 53);
            row[x * 4 + 2] = static_cast<uint8_t>((x ^ y) * 11);
            row[x * 4 + 3] = opaque ? 255 : static_cast<uint8_t>((x + y) % 3 * 127);
        }
    }
    if (opaque) static_cast<uint8_t*>(s->pixels)[(h - 1) * s->pitch + (w - 1) * 4 + 3] = lastAlpha;
    if (format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_FreeSurface(s);
    return converted;
}

// The texels of `texture`, RGBA, copied unblended onto the frame and read back.
std::vector<uint8_t> texelsOf(Texture* texture) {
    SDL_Renderer* renderer = MediaBackend::current()->renderer();
    auto* sdl = static_cast<SDL_Texture*>(texture->backendHandle());
    const Size size = texture->getPixelSize();
    const SDL_Rect rect{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)};
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 9, 9, 9, 9);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, sdl, nullptr, &rect);
    std::vector<uint8_t> out(static_cast<size_t>(rect.w) * rect.h * 4);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, out.data(), rect.w * 4), 0);
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return out;
}

// The headless renderer keeps texels in memory, so a plain PNG is read
// straight into its texture; that texture, and whether it counts as opaque,
// must be what SDL_image's decode and upload give, by either way in (loaded
// at once or prefetched), and a file that takes SDL_image's way (a palette)
// must come out the same too.
TEST_F(ContentTest, PicturesReadIntoTheirTexturesAreTheDecodedPictures) {
    const std::string dir = out_.file("pictures");
    std::filesystem::create_directories(dir);
    struct Case {
        std::string path;  // as the cache is asked: in the content root, or absolute
        bool opaque;
    };
    const std::vector<Case> cases = {
        {"sheet.png", false},
        {"exact_sheet_wide.png", false},
        {"pixel.png", true},
        {savePng(pattern(SDL_PIXELFORMAT_RGBA32, 61, 17, false), dir + "/rgba.png"), false},
        {savePng(pattern(SDL_PIXELFORMAT_RGBA32, 3, 40, true), dir + "/rgba_opaque.png"), true},
        {savePng(pattern(SDL_PIXELFORMAT_RGBA32, 30, 9, true, 254), dir + "/rgba_last_see_through.png"), false},
        {savePng(pattern(SDL_PIXELFORMAT_RGB24, 45, 7, true), dir + "/rgb.png"), true},
        // SDL_image's way; a palette picture never counts as opaque there.
        {savePng(pattern(SDL_PIXELFORMAT_INDEX8, 20, 20, true), dir + "/palette.png"), false},
    };
    boot();
    for (bool prefetched : {false, true}) {
        if (prefetched) {
            for (const Case& c : cases) textures().prefetch(c.path);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path + (prefetched ? " (prefetched)" : ""));
            media_test::Picture decoded;
            ASSERT_TRUE(decoded.load(c.path[0] == '/' ? c.path : media_test::fixtures() + "/" + c.path));
            Texture* texture = textures().addImage(c.path);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getPixelSize(),
                      Size(static_cast<float>(decoded.width), static_cast<float>(decoded.height)));
            EXPECT_EQ(texture->isOpaque(), c.opaque);
            EXPECT_TRUE(texelsOf(texture) == decoded.rgba);
        }
        runtime().step();
        textures().removeUnusedTextures();
        ASSERT_EQ(textures().textureCount(), 0u);
    }
}

// A PNG whose header reads but whose rows are cut short is found out only
// while its rows are read, after its texture was made: it gives null, is
// logged once, and leaves no texture behind, prefetched or not; a prefetch
// of one that the run never takes ends with the run.
TEST_F(ContentTest, APictureCutShortGivesNoTextureAndIsLoggedOnce) {
    std::ifstream in(media_test::fixtures() + "/exact_sheet_wide.png", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 200u);
    const std::string cut = out_.file("cut.png");
    const std::string untaken = out_.file("untaken.png");
    for (const std::string& path : {cut, untaken}) {
        std::ofstream(path, std::ios::binary) << whole.substr(0, whole.size() / 2);
    }
    boot();
    testing::internal::CaptureStderr();
    EXPECT_EQ(textures().addImage(cut), nullptr);
    textures().prefetch(cut);
    EXPECT_EQ(textures().addImage(cut), nullptr);
    textures().prefetch(untaken);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(textures().textureCount(), 0u);
    size_t lines = 0;
    for (size_t at = logged.find("cannot load"); at != std::string::npos; at = logged.find("cannot load", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << logged;
    EXPECT_NE(logged.find("cut.png"), std::string::npos) << logged;
    runtime().step();  // the half-read texture's last reference goes with the frame's pool
}

// A picture taken in pieces (an empty texture, then a band of rows a call)
// is the one the plain load makes: the same size, opacity and pixels on
// screen, with bands of uneven height. It is in the cache only once whole;
// a plain load of it, or a piece of another picture, finishes it at once,
// and a missing or broken one is done at once with nothing in the cache.
TEST_F(ContentTest, APictureTakenInPiecesIsThePlainLoad) {
    boot();
    const std::string copy = out_.file("wide_copy.png");
    std::filesystem::copy_file(media_test::fixtures() + "/exact_sheet_wide.png", copy);
    for (int call = 0; call < 2; ++call) {
        // 37 rows in bands of 18 and 19, each with some of the picture.
        EXPECT_FALSE(textures().addImagePiece("exact_sheet_wide.png", 2)) << call;
        EXPECT_EQ(textures().getTextureForKey("exact_sheet_wide.png"), nullptr) << call;
    }
    EXPECT_TRUE(textures().addImagePiece("exact_sheet_wide.png", 2));
    Texture* pieced = textures().getTextureForKey("exact_sheet_wide.png");
    Texture* plain = textures().addImage(copy);
    ASSERT_NE(pieced, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(pieced->getPixelSize(), plain->getPixelSize());
    EXPECT_FALSE(pieced->isOpaque());
    EXPECT_TRUE(textures().addImagePiece("exact_sheet_wide.png", 2));  // whole already
    EXPECT_EQ(textures().addImage("exact_sheet_wide.png"), pieced);

    // Side by side, two pixels a texel: every pixel of one is the other's.
    for (const auto& [path, x] : {std::make_pair(std::string("exact_sheet_wide.png"), 20.0f), {copy, 320.0f}}) {
        Sprite* sprite = Sprite::create(path);
        ASSERT_NE(sprite, nullptr);
        sprite->getTexture()->setNearestFilter(true);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(x, 300);
        sprite->setScale(2.0f);
        scene()->addChild(sprite);
    }
    const media_test::Picture picture = shot();
    int shown = 0;
    for (int y = 0; y < 37 * 2; ++y) {
        for (int x = 0; x < 97 * 2; ++x) {
            const std::vector<int> left = picture.atDesign(20.0f + x, 300.0f + y);
            ASSERT_EQ(left, picture.atDesign(320.0f + x, 300.0f + y)) << x << ", " << y;
            shown += left != picture.atDesign(0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(shown, 0);

    // Prefetched where the renderer keeps texels in memory (as headless
    // does), a plain picture is read straight into its texture: whole at
    // the first piece.
    textures().prefetch("sheet.png");
    EXPECT_TRUE(textures().addImagePiece("sheet.png", 3));
    EXPECT_NE(textures().getTextureForKey("sheet.png"), nullptr);
    runtime().step();
    textures().removeUnusedTextures();

    // An opaque picture stays opaque; more bands than rows are one a row.
    EXPECT_FALSE(textures().addImagePiece("pixel.png", 5));
    EXPECT_TRUE(textures().addImagePiece("pixel.png", 5));
    ASSERT_NE(textures().getTextureForKey("pixel.png"), nullptr);
    EXPECT_TRUE(textures().getTextureForKey("pixel.png")->isOpaque());

    EXPECT_TRUE(textures().addImagePiece("no/such.png", 2));
    EXPECT_TRUE(textures().addImagePiece("not_an_image.png", 2));
    EXPECT_EQ(textures().getTextureForKey("no/such.png"), nullptr);

    // Under way, then a plain load of it; under way, then another picture.
    EXPECT_FALSE(textures().addImagePiece("exact_sheet.png", 4));
    Texture* finished = textures().addImage("exact_sheet.png");
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->getPixelSize(), Size(32, 24));
    EXPECT_TRUE(textures().addImagePiece("exact_sheet.png", 4));
    EXPECT_FALSE(textures().addImagePiece("sheet.png", 2));
    EXPECT_TRUE(textures().addImagePiece("not_an_image.png", 2));
    EXPECT_NE(textures().getTextureForKey("sheet.png"), nullptr);
}

TEST_F(ContentTest, AsyncLoadAnswersOnTheMainThreadOnALaterFrame) {
    boot();
    std::vector<std::pair<std::string, Texture*>> answers;
    // sheet.png is asked for twice, the second time while the first request is still open. Both
    // must be answered, and with the same texture.
    for (const char* name : {"sheet.png", "missing.png", "sheet.png"}) {
        // The callback holds answers by reference, so the vector has to outlive the requests. The
        // name is a pointer to a literal and stays valid.
        textures().addImageAsync(name, [&answers, name](Texture* t) { answers.emplace_back(name, t); });
    }
    EXPECT_TRUE(answers.empty());  // never inside the call
    // Answers are handed out by step(), so frames must run while the files load. The loop gives up
    // after 200 frames, at least a second of waiting.
    for (int i = 0; i < 200 && answers.size() < 3; ++i) {
        runtime().step();
        SDL_Delay(5);
    }
    ASSERT_EQ(answers.size(), 3u);
    Texture* sheet = textures().getTextureForKey("sheet.png");
    // Checked first, because a null here would make a failed load of sheet.png look like a match
    // below.
    ASSERT_NE(sheet, nullptr);
    // Answers are matched by name, so the order in which they arrive is left open. The missing
    // file answers with null.
    for (const auto& a : answers) EXPECT_EQ(a.second, a.first == "sheet.png" ? sheet : nullptr) << a.first;
}

TEST_F(ContentTest, OutlinedLabelCountsEveryLineEmptyOnesToo) {
    boot();
    const std::string font = media_test::testFont();
    FontDefinition d;
    d.fontFile = font;
    d.fontSize = 40;
    d.outline = true;
    d.outlineWidth = 3;
    d.outlineColor = Color3B::black();
    // Two line breaks make three lines: an empty one, " abc " and another empty one. The other two
    // labels give the measures to compare with: one line alone, and three lines that all hold a
    // letter.
    Label* three = Label::createWithDefinition("\n abc \n", d);
    Label* one = Label::createWithDefinition(" abc ", d);
    Label* lettersOnThree = Label::createWithDefinition("a\nb\nc", d);
    ASSERT_TRUE(three && one && lettersOnThree);
    EXPECT_EQ(three->getLineCount(), 3);
    EXPECT_EQ(one->getLineCount(), 1);
    const float lineHeight = one->getContentSize().height;
    EXPECT_GT(lineHeight, 40.0f);
    EXPECT_EQ(three->getContentSize().height, lettersOnThree->getContentSize().height);
    // The bounds accept about three line heights and rule out two or four. They are loose because
    // the height need not be an exact multiple of a single outlined line.
    EXPECT_GT(three->getContentSize().height, 2.5f * lineHeight);
    EXPECT_LT(three->getContentSize().height, 3.5f * lineHeight);
    EXPECT_EQ(three->getContentSize().width, one->getContentSize().width);

    // The ink sits on the middle line only.
    three->setAnchorPoint(Vec2(0, 0));
    three->setPosition(100, 300);
    three->setTextColor(Color3B(255, 255, 255));
    scene()->addChild(three);
    media_test::Picture p = shot();
    const float h = three->getContentSize().height;
    // Walks one row across the label in steps of one design unit. The white letters pass the
    // threshold of 128; the black outline does not.
    auto rowHasInk = [&](float y) {
        for (float x = 100; x < 100 + three->getContentSize().width; x += 1) {
            if (p.atDesign(x, y)[0] > 128) return true;
        }
        return false;
    };
    // Half the height falls in the middle line, 0.9 and 0.1 fall in the empty lines above and
    // below it.
    EXPECT_TRUE(rowHasInk(300 + h * 0.5f));
    EXPECT_FALSE(rowHasInk(300 + h * 0.9f));
    EXPECT_FALSE(rowHasInk(300 + h * 0.1f));
}

TEST_F(ContentTest, LabelSizeIsRightAtOnceAfterEachChange) {
    boot();
    Label* label = Label::createWithTTF("12", media_test::testFont(), 30);
    ASSERT_NE(label, nullptr);
    // A copy, since the label is about to change.
    const Size two = label->getContentSize();
    label->setString("12345678");
    // Eight digits against two should be about four times as wide; asking for more than three
    // leaves room for spacing and margins.
    EXPECT_GT(label->getContentSize().width, 3 * two.width);
    EXPECT_EQ(label->getContentSize().height, two.height);
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
    label->setString("one two three four five six");
    label->setLineWidth(120);
    EXPECT_GT(label->getLineCount(), 2);
    // With a line width set, the content is as wide as that limit, not as wide as its longest
    // line.
    EXPECT_EQ(label->getContentSize().width, 120);
    label->enableOutline(Color3B::black(), 2);
    EXPECT_TRUE(label->getDefinition().outline);

    // A fixed box keeps its size; text aligns inside it.
    Label* boxed = Label::createWithTTF("x", media_test::testFont(), 30, Size(200, 100), TextHAlignment::Right);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
}

TEST_F(ContentTest, LabelWithoutItsFontHasNoSizeAndDrawsNothing) {
    boot();
    Label* label = Label::createWithTTF("hello", "Fonts/none.ttf", 30);
    // Unlike a sprite without its picture, a label without its font is still created. It has no
    // size, and it must stay usable when the text changes.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size());
    label->setString("again");
    EXPECT_EQ(label->getContentSize(), Size());
    scene()->addChild(label);
    EXPECT_EQ(runtime().draw(), 0);
    // A file that is not a font at all behaves the same.
    EXPECT_EQ(Label::createWithTTF("x", "not_an_image.png", 30)->getContentSize(), Size());
}

TEST_F(ContentTest, FrameAnimationShowsEachFrameForItsDelayAndRestores) {
    boot();
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_format2.plist"));
    SpriteFrame* red = frames().getSpriteFrameByName("red.png");
    SpriteFrame* trim = frames().getSpriteFrameByName("trim.png");
    SpriteFrame* rot = frames().getSpriteFrameByName("rot.png");
    Sprite* sprite = Sprite::createWithSpriteFrame(red);
    scene()->addChild(sprite);
    // The same animation with and without restoring: the first pass ends on red again, the second
    // stays on the last frame.
    for (bool restore : {true, false}) {
        // Each pass starts from red, the frame that a restoring animation must return to.
        sprite->setSpriteFrame(red);
        Animation* animation = Animation::create();
        animation->addSpriteFrame(trim);
        animation->addSpriteFrame(rot);
        animation->setDelayPerUnit(0.1f);  // six frames each
        animation->setRestoreOriginalFrame(restore);
        sprite->runAction(Animate::create(animation));
        std::vector<SpriteFrame*> seen;
        // Entry i is taken after i + 1 steps. Two frames of six steps end at step 12, so the
        // thirteenth entry shows what remains after the animation.
        for (int i = 0; i < 13; ++i) {
            runtime().step();
            seen.push_back(sprite->getSpriteFrame());
        }
        // Entries 5 and 11 are left out. They fall exactly on 0.1 s and 0.2 s, where rounding may
        // put the change on either side.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], trim) << i;
        for (int i = 6; i < 11; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], rot) << i;
        EXPECT_EQ(seen[12], restore ? red : rot);
        // The content size follows the frame shown: 4 by 4 for red, 6 by 2 for rot.
        EXPECT_EQ(sprite->getContentSize(), restore ? Size(4, 4) : Size(6, 2));
    }
}

}  // namespace
