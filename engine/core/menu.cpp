#include "engine/core/menu.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace engine {

namespace {

// The highlight: a light ring with a dark rim outside it, so it reads on the
// light menu art and on the dark dialogs alike. Design units.
constexpr float kGap = 6.0f;
constexpr float kRing = 6.0f;
constexpr float kRim = 3.0f;
const Color4B kRingColour(255, 214, 0, 255);
const Color4B kRimColour(0, 0, 0, 220);

/// An item further off to the side than ahead counts this much more, so the
/// arrows follow rows and columns before diagonals.
constexpr float kSideWeight = 2.0f;

bool visibleUpwards(const Node* node) {
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2.0f, s.height / 2.0f));
}

/// The band between two rectangles around a node's content, `inset` and
/// `outset` from its edges in design units whatever the node's scale,
/// through the node's own transform (a turned tile gets a turned ring).
void drawBand(Renderer& renderer, const Affine& toWorld, Size size, float inner, float outer, Color4B colour) {
    const float sx = std::sqrt(toWorld.a * toWorld.a + toWorld.b * toWorld.b);
    const float sy = std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d);
    if (!(sx > 0.0f) || !(sy > 0.0f)) return;
    const float ix = inner / sx, iy = inner / sy, ox = outer / sx, oy = outer / sy;
    const float x0 = -ox, x1 = -ix, x2 = size.width + ix, x3 = size.width + ox;
    const float y0 = -oy, y1 = -iy, y2 = size.height + iy, y3 = size.height + oy;
    // Four strips: bottom, top, left, right.
    const float strips[4][4] = {{x0, y0, x3, y1}, {x0, y2, x3, y3}, {x0, y1, x1, y2}, {x2, y1, x3, y2}};
    for (const auto& r : strips) {
        QuadVertex q[4];
        q[0].position = toWorld.apply(Vec2(r[0], r[1]));
        q[1].position = toWorld.apply(Vec2(r[2], r[1]));
        q[2].position = toWorld.apply(Vec2(r[0], r[3]));
        q[3].position = toWorld.apply(Vec2(r[2], r[3]));
        for (QuadVertex& v : q) v.color = colour;
        renderer.drawQuad(nullptr, q);
    }
}

}  // namespace

bool Menu::init() {
    return Node::init();
}

Menu::~Menu() {
    if (Engine* engine = Engine::instance()) {
        if (engine->focusMenu() == this) engine->setFocusMenu(nullptr);
    }
}

void Menu::onEnter() {
    Node::onEnter();
    if (Engine* engine = Engine::instance()) engine->setFocusMenu(this);
}

void Menu::onExit() {
    if (Engine* engine = Engine::instance()) {
        if (engine->focusMenu() == this) engine->setFocusMenu(nullptr);
    }
    Node::onExit();
}

void Menu::addFocusItem(Node* target, std::function<void()> press, std::function<bool()> available) {
    if (target == nullptr) return;
    // Room for a screen's usual buttons at once, not grown one by one.
    if (items_.capacity() == 0) items_.reserve(kUsualFocusItems);
    items_.push_back(Item{RefPtr<Node>(target), std::move(press), std::move(available)});
}

bool Menu::isAvailable(const Item& item) const {
    if (!item.target->isInScene() || !visibleUpwards(item.target.get())) return false;
    return !item.available || item.available();
}

std::vector<Node*> Menu::availableFocusItems() const {
    std::vector<Node*> out;
    for (const Item& item : items_) {
        if (isAvailable(item)) out.push_back(item.target.get());
    }
    return out;
}

int Menu::current() const {
    if (focused_ >= 0 && focused_ < static_cast<int>(items_.size()) && isAvailable(items_[focused_])) return focused_;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (isAvailable(items_[i])) return static_cast<int>(i);
    }
    return -1;
}

int Menu::nearest(int from, KeyCode arrow) const {
    const Vec2 origin = centreOf(items_[from].target.get());
    int best = -1;
    float bestScore = 0.0f;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<int>(i) == from || !isAvailable(items_[i])) continue;
        const Vec2 d = centreOf(items_[i].target.get()) - origin;
        float ahead = 0.0f, side = 0.0f;
        switch (arrow) {
            case KeyCode::Left:
                ahead = -d.x, side = d.y;
                break;
            case KeyCode::Right:
                ahead = d.x, side = d.y;
                break;
            case KeyCode::Up:
                ahead = d.y, side = d.x;
                break;
            case KeyCode::Down:
                ahead = -d.y, side = d.x;
                break;
            default:
                return -1;
        }
        // Only what lies that way, within 60 degrees either side of it.
        if (!(ahead > 0.5f) || std::fabs(side) > ahead * 1.75f) continue;
        const float score = ahead + kSideWeight * std::fabs(side);
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

bool Menu::isHighlightShown() const {
    if (!shown_ || !enabled_ || !isInScene() || current() < 0) return false;
    Engine* engine = Engine::instance();
    return engine != nullptr && engine->input().pointerUses() == shownAtPointerUse_;
}

Node* Menu::focusedItem() const {
    const int i = current();
    return i >= 0 ? items_[i].target.get() : nullptr;
}

void Menu::focusOn(Node* target) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].target.get() == target) focused_ = static_cast<int>(i);
    }
}

void Menu::showHighlight() {
    Engine* engine = Engine::instance();
    if (engine == nullptr) return;
    focused_ = current();
    shown_ = focused_ >= 0;
    shownAtPointerUse_ = engine->input().pointerUses();
}

bool Menu::focusKey(KeyCode key) {
    if (!enabled_ || !isInScene()) return false;
    const bool arrow = key == KeyCode::Left || key == KeyCode::Right || key == KeyCode::Up || key == KeyCode::Down;
    const bool press = key == KeyCode::Enter || key == KeyCode::PadA;
    if (!arrow && !press) return false;
    if (!isHighlightShown()) {
        if (press) return false;
        showHighlight();
        return focused_ >= 0;
    }
    const int at = current();
    if (arrow) {
        const int next = nearest(at, key);
        if (next >= 0) focused_ = next;
        return true;
    }
    // A copy: the press may change the items (a new panel, a new scene).
    std::function<void()> run = items_[at].press;
    focused_ = at;
    if (run) run();
    return true;
}

void Menu::drawHighlight(Renderer& renderer) const {
    if (!isHighlightShown()) return;
    const Node* target = items_[current()].target.get();
    const Size size = target->getContentSize();
    if (!(size.width > 0.0f) || !(size.height > 0.0f)) return;
    const Affine toWorld = target->nodeToWorldTransform();
    drawBand(renderer, toWorld, size, kGap - kRim, kGap, kRimColour);
    drawBand(renderer, toWorld, size, kGap, kGap + kRing, kRingColour);
    drawBand(renderer, toWorld, size, kGap + kRing, kGap + kRing + kRim, kRimColour);
}

}  // namespace engine
