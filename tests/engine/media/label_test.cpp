// Labels drawn from the shared glyph atlas: laid out as SDL_ttf lays out the
// same line, drawn together in one call, outline under the fill.
#include "engine/media/label.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/media/glyph_atlas.h"
#include "engine/media/media_backend.h"
#include "media_support.h"

using namespace engine;

namespace {

class LabelTest : public media_test::RuntimeTest {};

TEST_F(LabelTest, LinesMeasureWhatSdlTtfMeasuresForTheWholeLine) {
    boot();
    const std::string font = media_test::testFont();
    struct Case {
        const char* text;
        int size;
        int outline;
    };
    // Pairs the font kerns (AV, To, Yo), digits with grouping, spaces at
    // both ends, and a letter outside ASCII.
    const Case cases[] = {{"AVWa1, To", 60, 0}, {"Play More Game", 70, 3}, {"20,000", 50, 3},
                          {" 123 ", 60, 0},     {"Yo caf\xc3\xa9", 44, 3}, {"Tarvo Leap", 100, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTF_Font* ttf = TTF_OpenFont(font.c_str(), c.size);
        ASSERT_NE(ttf, nullptr);
        int w = 0, h = 0;
        TTF_SizeUTF8(ttf, c.text, &w, &h);
        TTF_CloseFont(ttf);
        FontDefinition d;
        d.fontFile = font;
        d.fontSize = static_cast<float>(c.size);
        d.outline = c.outline > 0;
        d.outlineWidth = static_cast<float>(c.outline);
        Label* label = Label::createWithDefinition(c.text, d);
        ASSERT_NE(label, nullptr);
        // SDL_ttf places glyphs at fractions of a pixel and rounds once per
        // line; the label rounds per glyph, so a long line may differ by a
        // pixel or two. A lost kerning pair or outline is far more.
        EXPECT_NEAR(label->getContentSize().width, static_cast<float>(w + 2 * c.outline), 2.0f);
        EXPECT_EQ(label->getContentSize().height, static_cast<float>(h + 2 * c.outline));
    }
}

TEST_F(LabelTest, LabelsOfEveryFaceDrawInOneCallAndKeepItAcrossChanges) {
    boot();
    const std::string font = media_test::testFont();
    FontDefinition big;
    big.fontFile = font;
    big.fontSize = 60;
    big.outline = true;
    big.outlineWidth = 3;
    FontDefinition small = big;
    small.fontSize = 30;
    small.outline = false;
    Label* score = Label::createWithDefinition("0", big);
    Label* title = Label::createWithDefinition("SCORE", small);
    Label* best = Label::createWithTTF("BEST 12", font, 44);
    ASSERT_TRUE(score && title && best);
    float y = 900;
    for (Label* l : {score, title, best}) {
        l->setPosition(320, y);
        y -= 150;
        scene()->addChild(l);
    }
    EXPECT_EQ(runtime().draw(), 1);
    for (int i = 0; i < 50; ++i) score->setString(std::to_string(i * 7919));
    EXPECT_EQ(runtime().draw(), 1);
}

TEST_F(LabelTest, OutlineSitsUnderTheFillInItsOwnColourAndTheNodeTintsBoth) {
    boot();
    FontDefinition d;
    d.fontFile = media_test::testFont();
    d.fontSize = 120;
    d.fillColor = Color3B(255, 255, 255);
    d.outline = true;
    d.outlineWidth = 6;
    d.outlineColor = Color3B(0, 0, 255);
    // A capital I: a thick upright bar, easy to find.
    Label* label = Label::createWithDefinition("I", d);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(200, 500);
    scene()->addChild(label);
    const Size s = label->getContentSize();
    // Walk the middle row from the left edge: background, then the outline's
    // blue, then the white fill.
    auto walk = [&](const media_test::Picture& p) {
        std::vector<char> seen;
        for (float x = 200; x < 200 + s.width; x += 1) {
            const std::vector<int> c = p.atDesign(x, 500 + s.height / 2);
            char k = '?';  // an antialiased edge between two of them
            if (c[0] < 40 && c[1] < 40 && c[2] < 40) k = '.';
            if (c[2] > 200 && c[0] < 60) k = 'o';
            if (c[0] > 200 && c[2] > 200 && c[1] > 200) k = 'f';
            if (k != '?' && (seen.empty() || seen.back() != k)) seen.push_back(k);
        }
        return std::string(seen.begin(), seen.end());
    };
    EXPECT_EQ(walk(shot()), ".ofo.");
    // A red tint keeps the fill red and the blue outline dark.
    label->setColor(Color3B(255, 0, 0));
    const media_test::Picture tinted = shot();
    const std::vector<int> middle = tinted.atDesign(200 + s.width / 2, 500 + s.height / 2);
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[1], 40);
    EXPECT_LT(middle[2], 40);
}

// What a face has measured and rasterised so far: glyphs and pairs.
struct FaceWork {
    size_t glyphs, pairs;
    bool operator==(const FaceWork& o) const { return glyphs == o.glyphs && pairs == o.pairs; }
};
FaceWork workOf(const std::string& font, int size, int outline) {
    GlyphAtlas& atlas = MediaBackend::current()->glyphAtlas();
    std::string key;
    GlyphAtlas::faceKey(key, font, size, outline);
    GlyphAtlas::Face* face = atlas.face(key, font, size, outline, false);
    return face != nullptr ? FaceWork{face->glyphs.size(), face->kerning.size()} : FaceWork{0, 0};
}

// A score counting up, a balance or a price never rasterises or measures in
// the middle of play: a face comes with its numbers, whether a label opens
// it or a loading screen prepares it piece by piece; and a text a loading
// screen prepared costs its label nothing more.
TEST_F(LabelTest, NumbersAndPreparedTextsCostNothingWhenShown) {
    boot();
    const std::string font = media_test::testFont();
    const char* numbers[] = {"7", "10", "99", "1,234", "-56,789", "2,147,483,647", "-1,000,000"};

    FontDefinition outlined;
    outlined.fontFile = font;
    outlined.fontSize = 60;
    outlined.outline = true;
    outlined.outlineWidth = 3;
    Label* score = Label::createWithDefinition("0", outlined);
    ASSERT_NE(score, nullptr);
    const FaceWork opened = workOf(font, 60, 3);
    for (const char* n : numbers) score->setString(n);
    EXPECT_EQ(workOf(font, 60, 3), opened) << "a label's face";

    for (const std::string& piece : Label::numberPieces()) Label::prepareFace(font, 44.0f, 0.0f, piece);
    Label::prepareFace(font, 44.0f, 0.0f, "Tap or press P\nto play on");
    const FaceWork prepared = workOf(font, 44, 0);
    Label* price = Label::createWithTTF("Tap or press P", font, 44);
    ASSERT_NE(price, nullptr);
    price->setString("to play on");
    for (const char* n : numbers) price->setString(n);
    EXPECT_EQ(workOf(font, 44, 0), prepared) << "a face prepared by pieces";
    const std::string letters = "Tap orePstlyn";  // each letter of the prepared text once
    EXPECT_EQ(prepared.glyphs, opened.glyphs + letters.size()) << "the same numbers either way, and the letters";
}

}  // namespace
