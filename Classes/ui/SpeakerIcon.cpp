#include "ui/SpeakerIcon.h"

#include "ui/BuildHelpers.h"

namespace {

constexpr float kSize = 64.0f;  // the icon's square, in design units
constexpr float kRim = 3.0f;

// One bar of the picture with its black rim behind it; `at` is its centre.
void bar(engine::Node* parent, engine::Size size, engine::Vec2 at, engine::Color3B colour, float rotation = 0.0f) {
    const engine::Vec2 middle(0.5f, 0.5f);
    engine::Sprite* rim = addARectFrame(parent, engine::Size(size.width + 2 * kRim, size.height + 2 * kRim),
                                        engine::Color3B::black(), at, 0, 0, middle);
    engine::Sprite* fill = addARectFrame(parent, size, colour, at, 1, 0, middle);
    for (engine::Sprite* s : {rim, fill}) {
        if (s != nullptr) s->setRotation(rotation);
    }
}

}  // namespace

SpeakerIcon* SpeakerIcon::create(bool on) {
    SpeakerIcon* icon = engine::create<SpeakerIcon>();
    if (icon != nullptr) icon->setOn(on);
    return icon;
}

bool SpeakerIcon::init() {
    if (!engine::Node::init()) return false;
    setContentSize(engine::Size(kSize, kSize));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Color3B white = engine::Color3B::white();
    const float mid = kSize / 2.0f;
    // The box and a cone in three steps that widen to the right; each
    // overlaps the last, so no seam shows between them.
    bar(this, engine::Size(14.0f, 20.0f), engine::Vec2(11.0f, mid), white);
    bar(this, engine::Size(7.0f, 28.0f), engine::Vec2(19.0f, mid), white);
    bar(this, engine::Size(7.0f, 38.0f), engine::Vec2(25.0f, mid), white);
    bar(this, engine::Size(7.0f, 48.0f), engine::Vec2(31.0f, mid), white);

    waves_ = engine::Node::create();
    cross_ = engine::Node::create();
    for (engine::Node* n : {waves_, cross_}) {
        if (n == nullptr) return false;
        n->setContentSize(getContentSize());
        addChild(n, 2);
    }
    bar(waves_, engine::Size(5.0f, 22.0f), engine::Vec2(43.0f, mid), white);
    bar(waves_, engine::Size(5.0f, 40.0f), engine::Vec2(54.0f, mid), white);
    const engine::Color3B red(237, 28, 36);
    bar(cross_, engine::Size(7.0f, 34.0f), engine::Vec2(51.0f, mid), red, 45.0f);
    bar(cross_, engine::Size(7.0f, 34.0f), engine::Vec2(51.0f, mid), red, -45.0f);
    setOn(on_);
    return true;
}

void SpeakerIcon::setOn(bool on) {
    on_ = on;
    if (waves_ != nullptr) waves_->setVisible(on);
    if (cross_ != nullptr) cross_->setVisible(!on);
}
