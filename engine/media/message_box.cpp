#include "engine/media/message_box.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/media/label.h"

namespace engine {

namespace {

// A filled rectangle the size of its content.
class ColourRect : public Node {
public:
    static ColourRect* create(Size size, Color4B colour) { return engine::create<ColourRect>(size, colour); }
    using Node::init;
    bool init(Size size, Color4B colour) {
        if (!Node::init()) return false;
        setContentSize(size);
        colour_ = colour;
        return true;
    }
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) override {
        const Size s = getContentSize();
        const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
        Color4B c = colour_;
        c.a = static_cast<uint8_t>(c.a * displayedOpacity / 255);
        QuadVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i].position = toWorld.apply(corners[i]);
            quad[i].color = c;
        }
        renderer.drawQuad(nullptr, quad);
    }

private:
    Color4B colour_;
};

constexpr float kPadding = 32.0f;
constexpr float kButtonW = 180.0f;
constexpr float kButtonH = 72.0f;

}  // namespace

MessageBoxOverlay::~MessageBoxOverlay() {
    releaseNodes();
}

void MessageBoxOverlay::releaseNodes() {
    if (root_ != nullptr) {
        root_->release();
        root_ = nullptr;
    }
    builtFor_ = Size();
}

void MessageBoxOverlay::push(const std::string& title, const std::string& text) {
    queue_.emplace_back(title, text);
    if (queue_.size() == 1) build();
}

std::pair<std::string, std::string> MessageBoxOverlay::front() const {
    return queue_.empty() ? std::pair<std::string, std::string>() : queue_.front();
}

void MessageBoxOverlay::build() {
    releaseNodes();
    okRect_ = Rect();
    Engine* engine = Engine::instance();
    if (queue_.empty() || engine == nullptr) return;
    const Size win = engine->getWinSize();
    const float panelW = std::min(win.width * 0.84f, 560.0f);
    const float contentW = panelW - 2 * kPadding;

    Node* root = Node::create();
    if (root == nullptr) return;
    root->retain();
    root_ = root;
    builtFor_ = win;
    root->addChild(ColourRect::create(win, Color4B(0, 0, 0, 160)));

    Label* title = nullptr;
    Label* text = nullptr;
    Label* ok = nullptr;
    if (!fontFile_.empty()) {
        title = Label::createWithTTF(queue_.front().first, fontFile_, 40, Size(contentW, 0), TextHAlignment::Center);
        text = Label::createWithTTF(queue_.front().second, fontFile_, 30, Size(contentW, 0), TextHAlignment::Center);
        ok = Label::createWithTTF("OK", fontFile_, 34);
    }
    const float titleH = title != nullptr ? title->getContentSize().height : 40.0f;
    const float textH = text != nullptr ? text->getContentSize().height : 30.0f;
    const float panelH = kPadding + titleH + 20.0f + textH + 30.0f + kButtonH + kPadding;
    const float panelX = (win.width - panelW) * 0.5f;
    const float panelY = (win.height - panelH) * 0.5f;

    ColourRect* panel = ColourRect::create(Size(panelW, panelH), Color4B(255, 255, 255, 255));
    panel->setPosition(panelX, panelY);
    root->addChild(panel);
    float y = panelY + panelH - kPadding;
    if (title != nullptr) {
        title->setColor(Color3B(30, 30, 30));
        title->setAnchorPoint(Vec2(0.5f, 1.0f));
        title->setPosition(win.width * 0.5f, y);
        root->addChild(title);
    }
    y -= titleH + 20.0f;
    if (text != nullptr) {
        text->setColor(Color3B(70, 70, 70));
        text->setAnchorPoint(Vec2(0.5f, 1.0f));
        text->setPosition(win.width * 0.5f, y);
        root->addChild(text);
    }
    okRect_ = Rect((win.width - kButtonW) * 0.5f, panelY + kPadding, kButtonW, kButtonH);
    ColourRect* button = ColourRect::create(okRect_.size, Color4B(40, 120, 220, 255));
    button->setPosition(okRect_.origin);
    root->addChild(button);
    if (ok != nullptr) {
        ok->setPosition(okRect_.midX(), okRect_.midY());
        root->addChild(ok);
    }
}

void MessageBoxOverlay::dismiss() {
    if (queue_.empty()) return;
    queue_.pop_front();
    pressId_ = -1;
    build();
}

void MessageBoxOverlay::draw(Renderer& renderer) {
    if (queue_.empty()) return;
    Engine* engine = Engine::instance();
    if (root_ == nullptr || (engine != nullptr && engine->getWinSize() != builtFor_)) build();
    if (root_ != nullptr) root_->visit(renderer, Affine::identity(), 255, false);
}

bool MessageBoxOverlay::overlayTouchBegan(const Touch& touch) {
    if (queue_.empty()) return false;
    pressId_ = okRect_.containsPoint(touch.location) ? touch.id : -1;
    return true;  // nothing behind the box sees the touch
}

void MessageBoxOverlay::overlayTouchEnded(const Touch& touch) {
    if (queue_.empty() || touch.id != pressId_) return;
    pressId_ = -1;
    if (okRect_.containsPoint(touch.location)) dismiss();
}

bool MessageBoxOverlay::overlayKeyPressed(KeyCode key) {
    if (queue_.empty()) return false;
    heldKeys_.push_back(key);
    if (key == KeyCode::Enter || key == KeyCode::Space || key == KeyCode::Back || key == KeyCode::PadA ||
        key == KeyCode::PadStart) {
        dismiss();
    }
    return true;
}

bool MessageBoxOverlay::overlayKeyReleased(KeyCode key) {
    auto it = std::find(heldKeys_.begin(), heldKeys_.end(), key);
    if (it != heldKeys_.end()) {
        heldKeys_.erase(it);
        return true;
    }
    return !queue_.empty();
}

}  // namespace engine
