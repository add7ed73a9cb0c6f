// Every screen at the frame shapes phones and tablets have, from 9:21 to 3:4:
// texts and buttons lie inside the window with a margin, panels and
// pictures inside the window, and no touch area lies over another. Read from
// the dump of what each screen shows.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/label.h"
#include "engine/media/sprite_frame_cache.h"
#include "game/Object_Game.h"
#include "screen_walk.h"
#include "shell_picture.h"
#include "ui/PauseCard.h"

namespace {

/// How far texts and buttons keep from the window's edges, in design units.
constexpr float kMargin = 8.0f;
/// Rounding of boxes that sit exactly on an edge.
constexpr float kSlack = 0.01f;

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {
    {"9:21", 1080, 2520},  {"9:19.5", 1080, 2340}, {"9:16", 1080, 1920},
    {"10:16", 1200, 1920}, {"3:4", 1536, 2048},    {"640x1136", 640, 1136},
};

std::string describe(const engine::NodeRecord& r) {
    std::ostringstream s;
    s << r.description.type;
    if (r.description.hasText) s << " \"" << r.description.text << "\"";
    if (r.description.hasImage) s << " " << r.description.image;
    s << " [" << r.box.minX() << ", " << r.box.minY() << ", " << r.box.maxX() << ", " << r.box.maxY() << "]";
    return s.str();
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \n") == std::string::npos;
}

bool insideGameObject(const engine::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (dynamic_cast<const Object_Game*>(node) != nullptr) return true;
    }
    return false;
}

bool inside(const engine::Rect& box, engine::Size win, float margin) {
    return box.minX() >= margin - kSlack && box.maxX() <= win.width - margin + kSlack &&
           box.minY() >= margin - kSlack && box.maxY() <= win.height - margin + kSlack;
}

/// The part of a label its words cover: each line without its leading and
/// trailing blanks, measured with the label's own font, and none of the
/// blank lines, through the label's transform. A label that wraps at a set
/// width counts whole.
engine::Rect drawnTextBox(const engine::NodeRecord& r) {
    const auto* label = dynamic_cast<const engine::Label*>(r.node);
    if (label == nullptr || label->getDefinition().dimensions.width > 0.0f || label->getLineCount() == 0) return r.box;
    const engine::Size size = label->getContentSize();
    const float lineHeight = size.height / static_cast<float>(label->getLineCount());
    const std::string& text = label->getString();
    float left = size.width, right = 0.0f, bottom = size.height, top = 0.0f;
    size_t start = 0;
    for (int line = 0; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string words = text.substr(start, end - start);
        start = end + 1;
        const size_t first = words.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const size_t last = words.find_last_not_of(' ');
        engine::Label* bare =
            engine::Label::createWithDefinition(words.substr(first, last - first + 1), label->getDefinition());
        if (bare == nullptr) return r.box;
        const float width = bare->getContentSize().width;
        left = std::min(left, (size.width - width) / 2.0f);
        right = std::max(right, (size.width + width) / 2.0f);
        top = std::max(top, size.height - lineHeight * static_cast<float>(line));
        bottom = std::min(bottom, size.height - lineHeight * static_cast<float>(line + 1));
    }
    if (right <= left) return engine::Rect();
    return label->nodeToWorldTransform().applyToRect(engine::Rect(left, bottom, right - left, top - bottom));
}

/// A place a tap acts on: a node's drawn shape (a turned square is a
/// diamond) or a rectangle, in the layer's space.
struct TouchArea {
    std::string name;
    const engine::Node* node = nullptr;
    engine::Rect rect;

    engine::Rect bounds() const { return node != nullptr ? node->getBoundingBox() : rect; }
    bool contains(engine::Vec2 p) const {
        if (node == nullptr) return rect.containsPoint(p);
        const engine::Vec2 local = node->nodeToParentTransform().inverse().apply(p);
        const engine::Size s = node->getContentSize();
        return local.x > 0.0f && local.y > 0.0f && local.x < s.width && local.y < s.height;
    }
};

/// A point that both areas cover, found on a grid of half units over
/// where their bounds meet; false when there is none.
bool overlap(const TouchArea& a, const TouchArea& b, engine::Vec2& where) {
    const engine::Rect ra = a.bounds(), rb = b.bounds();
    const float x0 = std::max(ra.minX(), rb.minX()), x1 = std::min(ra.maxX(), rb.maxX());
    const float y0 = std::max(ra.minY(), rb.minY()), y1 = std::min(ra.maxY(), rb.maxY());
    for (float x = x0 + 0.25f; x < x1; x += 0.5f) {
        for (float y = y0 + 0.25f; y < y1; y += 0.5f) {
            const engine::Vec2 p(x, y);
            if (a.contains(p) && b.contains(p)) {
                where = p;
                return true;
            }
        }
    }
    return false;
}

class ScreenLayout : public ScreenWalk {
protected:
    /// Texts and buttons inside with the margin; every other drawn thing
    /// inside the window, except what spans the whole width (backgrounds,
    /// covers, backdrops) and the moving game objects.
    void expectInside(const std::vector<engine::NodeRecord>& records) {
        const engine::Size win = engine().getWinSize();
        for (const engine::NodeRecord& r : records) {
            if (r.box.size.width <= 0.0f || r.box.size.height <= 0.0f) continue;
            if (insideGameObject(r.node)) continue;
            const std::string& type = r.description.type;
            const bool control = (type == "Label" && !isBlank(r.description.text)) || type == "CustomButton";
            if (control) {
                const engine::Rect drawn = type == "Label" ? drawnTextBox(r) : r.box;
                EXPECT_TRUE(inside(drawn, win, kMargin))
                    << describe(r) << " draws [" << drawn.minX() << ", " << drawn.minY() << ", " << drawn.maxX() << ", "
                    << drawn.maxY() << "] in a window " << win.width << " wide";
                continue;
            }
            if (type == "Label") continue;
            if (r.box.size.width >= win.width - kSlack) continue;
            EXPECT_TRUE(inside(r.box, win, 0.0f)) << describe(r) << " in a window " << win.width << " wide";
        }
    }

    /// The places a tap acts on, on the screen that shows now. Places that
    /// do the same thing (a hero's picture and its price) count as one.
    std::vector<TouchArea> touchAreas(const std::string& screen, const std::vector<engine::NodeRecord>& records) {
        std::vector<TouchArea> areas;
        auto add = [&](const char* what, const engine::Node* node) {
            if (node != nullptr && node->isVisible()) areas.push_back({what, node, {}});
        };
        if (Scene_MainMenu* m = menu()) {
            if (screen == "menu") {
                areas.push_back({"title", nullptr, m->getTitleTouchArea()});
                add("Play", m->getPlayLabel());
                add("Store", m->getStoreLabel());
                add("More Gold+", m->getMoreGoldLabel());
                add("more games", m->getMoreGameLabel());
            } else if (screen == "shop") {
                add("hero 0", m->getHeroTile(0));
                add("hero 1", m->getHeroTile(1));
                add("hero 2", m->getHeroTile(2));
                add("More Gold+", m->getHeroMoreGoldTile());
            } else if (screen == "offers") {
                for (engine::Node* row : m->getGunRows()) add("offer row", row);
            }
        }
        for (const engine::NodeRecord& r : records) {
            if (r.description.type == "CustomButton") areas.push_back({"button", r.node, {}});
        }
        return areas;
    }

    void expectNoOverlap(const std::vector<TouchArea>& areas) {
        for (size_t i = 0; i < areas.size(); ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j) {
                engine::Vec2 p;
                EXPECT_FALSE(overlap(areas[i], areas[j], p)) << areas[i].name << " and " << areas[j].name
                                                             << " both take a tap at (" << p.x << ", " << p.y << ")";
            }
        }
    }
};

TEST_F(ScreenLayout, EveryScreenFitsEveryShapeAndNoTouchAreaCoversAnother) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        TearDown();
        SetUp();
        std::vector<std::string> seen;
        walk(shape.width, shape.height, [&](const std::string& screen) {
            SCOPED_TRACE(screen);
            seen.push_back(screen);
            const std::vector<engine::NodeRecord> records = dumpScreen();
            ASSERT_FALSE(records.empty());
            expectInside(records);
            expectNoOverlap(touchAreas(screen, records));
        });
        EXPECT_EQ(seen, screenNames());
    }
}

// A handheld's 1280x800 screen shows the game's upright frame letterboxed
// into the 16:10 window: 450x800 pixels. Every text of every screen is drawn
// at least 12 pixels high there (its font's size through every scale on the
// way to the screen).
TEST_F(ScreenLayout, EveryTextIsAtLeastTwelvePixelsHighOnA1280x800Screen) {
    constexpr int kWidth = 450, kHeight = 800;
    constexpr float kMinimumPixels = 12.0f;
    std::vector<std::string> seen;
    int texts = 0;
    walk(kWidth, kHeight, [&](const std::string& screen) {
        SCOPED_TRACE(screen);
        seen.push_back(screen);
        const float pixelsPerUnit = static_cast<float>(kHeight) / engine().getWinSize().height;
        for (const engine::NodeRecord& r : dumpScreen()) {
            const auto* label = dynamic_cast<const engine::Label*>(r.node);
            if (label == nullptr || isBlank(label->getString())) continue;
            const engine::Affine toWorld = label->nodeToWorldTransform();
            const float scale = std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d);
            const float pixels = label->getDefinition().fontSize * scale * pixelsPerUnit;
            EXPECT_GE(pixels, kMinimumPixels) << describe(r) << " is " << pixels << " pixels high";
            ++texts;
        }
    });
    EXPECT_EQ(seen, screenNames());
    EXPECT_GT(texts, 40) << "the walk saw the screens' texts";
}

// The pause card's line, in each device's words, fits every shape's window.
TEST_F(ScreenLayout, ThePauseCardsLineFitsEveryShapeForEveryDevice) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        TearDown();
        SetUp();
        options().frameSize = engine::Size(static_cast<float>(shape.width), static_cast<float>(shape.height));
        launchWithScene([] { return engine::Scene::create(); });
        const engine::Size win = engine().getWinSize();
        PauseCard* card = PauseCard::create(win);
        ASSERT_NE(card, nullptr);
        engine().getRunningScene()->addChild(card, 1);
        for (engine::InputDevice device :
             {engine::InputDevice::Touch, engine::InputDevice::Keys, engine::InputDevice::Pad}) {
            card->showFor(device);
            EXPECT_EQ(card->getLine()->getString(), PauseCard::lineFor(device));
            const engine::Rect box = card->getLine()->nodeToWorldTransform().applyToRect(
                engine::Rect(engine::Vec2(), card->getLine()->getContentSize()));
            EXPECT_TRUE(inside(box, win, kMargin)) << card->getLine()->getString() << " in a window " << win.width;
        }
    }
}

double luminance(engine::Color3B c) {
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

/// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(engine::Color3B a, engine::Color3B b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The words on the menu's tiles read against the tile behind them: a
// contrast of at least 3 to 1 between the word's colour and the inner square's.
TEST_F(ScreenLayout, TileWordsStandOutFromTheirTiles) {
    launchWithScene([] {
        engine::Engine::instance()->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
        return Scene_MainMenu::createScene();
    });
    step();
    Scene_MainMenu* m = menu();
    ASSERT_NE(m, nullptr);
    const auto& main = m->getMainNodes();
    const auto& shop = m->getHeroNodes();
    // The node after a tile's outer square is its inner square.
    auto innerOf = [&](const engine::Node* outer) -> const engine::Node* {
        for (size_t i = 0; i + 1 < shop.size(); ++i) {
            if (shop[i] == outer) return shop[i + 1];
        }
        return nullptr;
    };
    ASSERT_EQ(main.size(), 12u);
    struct Pair {
        const char* what;
        const engine::Node* word;
        const engine::Node* behind;
    };
    const Pair pairs[] = {
        {"Play", m->getPlayLabel(), main[1]},
        {"Store", m->getStoreLabel(), main[4]},
        {"More Gold+", m->getMoreGoldLabel(), main[10]},
        {"shop's More Gold+", m->getHeroMoreGoldLabel(), innerOf(m->getHeroMoreGoldTile())},
        {"price of hero 1", m->getPriceLabel(0), innerOf(m->getHeroTile(1))},
        {"price of hero 2", m->getPriceLabel(1), innerOf(m->getHeroTile(2))},
        {"selected mark", m->getSelectedMark(), innerOf(m->getHeroTile(0))},
    };
    for (const Pair& p : pairs) {
        ASSERT_NE(p.word, nullptr) << p.what;
        ASSERT_NE(p.behind, nullptr) << p.what;
        EXPECT_GE(contrast(p.word->getColor(), p.behind->getColor()), 3.0) << p.what;
    }
}

// The covers above and below the band reach the window's last pixel row and
// column at frame sizes whose scale is not a whole number: the background
// shows only inside the band.
TEST_F(ScreenLayout, TheRoundsCoversReachEveryEdgeOfTheWindow) {
    for (const Shape& shape : {Shape{"360x640", 360, 640}, Shape{"480x800", 480, 800}, Shape{"768x1024", 768, 1024},
                               Shape{"9:21", 1080, 2520}}) {
        SCOPED_TRACE(shape.name);
        TearDown();
        SetUp();
        options().frameSize = engine::Size(static_cast<float>(shape.width), static_cast<float>(shape.height));
        launchWithScene([] {
            engine::Engine::instance()->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
            return Scene_MainGame::createScene();
        });
        step();
        // Nothing but the black covers at the edges: no buttons or labels there.
        for (engine::Node* button : layer()->gameOverButtons) button->setVisible(false);
        const std::string path = dataDir() + "/covers.png";
        ASSERT_TRUE(screenshot(path));
        const shell_test::Surface picture = shell_test::loadRgba(path);
        ASSERT_NE(picture, nullptr);
        auto isBlack = [&picture](int x, int y) {
            const SDL_Color c = shell_test::rgbaAt(*picture, x, y);
            return c.r == 0 && c.g == 0 && c.b == 0;
        };
        const int w = shape.width, h = shape.height;
        const int bandTop = static_cast<int>(h * (1136.0f - 843.0f) / 1136.0f) + 2;
        const int bandBottom = static_cast<int>(h * (1136.0f - 293.0f) / 1136.0f) - 2;
        int lit = 0;
        for (int x = 0; x < w; ++x) {
            for (int y : {0, h - 1}) lit += isBlack(x, y) ? 0 : 1;
        }
        for (int y = 0; y < h; ++y) {
            if (y > bandTop - 4 && y < bandBottom + 4) continue;
            for (int x : {0, w - 1}) lit += isBlack(x, y) ? 0 : 1;
        }
        EXPECT_EQ(lit, 0) << "pixels of the background at the window's edges";
        EXPECT_FALSE(isBlack(w / 2, (bandTop + bandBottom) / 2)) << "the band shows";
    }
}

}  // namespace
