#include "ui/PauseCard.h"

#include <new>

#include "ui/BuildHelpers.h"

namespace {
constexpr const char* kFont = "Fonts/ERASDEMI.ttf";
}

PauseCard* PauseCard::create(engine::Size window) {
    PauseCard* card = new (std::nothrow) PauseCard();
    if (card == nullptr) return nullptr;
    if (!card->initWithWindow(window)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

bool PauseCard::initWithWindow(engine::Size window) {
    if (!engine::Node::init()) return false;
    setContentSize(window);
    const engine::Vec2 middle(0.5f, 0.5f);
    const engine::Vec2 centre(window.width / 2.0f, window.height / 2.0f);
    if (engine::Sprite* dim = addARectFrame(this, window, engine::Color3B::black(), engine::Vec2(0.0f, 0.0f), 0, 0,
                                            engine::Vec2(0.0f, 0.0f))) {
        dim->setOpacity(150);
    }
    addALabelTTF_Stroke(this, kFont, "Paused", 100, 5, engine::Vec2(centre.x, centre.y + 40.0f), 1, middle,
                        engine::Color3B::black(), engine::Color3B::white(), engine::TextHAlignment::Center, 1.0f);
    line = addALabelTTF_Stroke(this, kFont, lineFor(engine::InputDevice::Touch), 45, 3,
                               engine::Vec2(centre.x, centre.y - 70.0f), 1, middle, engine::Color3B::black(),
                               engine::Color3B::white(), engine::TextHAlignment::Center, 1.0f);
    lineWidth = window.width - 2.0f * kScreenMargin;
    fitLabelToWidth(line, lineWidth);
    setVisible(false);
    return true;
}

const char* PauseCard::lineFor(engine::InputDevice device) {
    switch (device) {
        case engine::InputDevice::Keys:
            return "Press P or any key to play on";
        case engine::InputDevice::Pad:
            return "Press A or any button to play on";
        case engine::InputDevice::Touch:
            break;
    }
    return "Tap to play on";
}

void PauseCard::showFor(engine::InputDevice device) {
    if (line != nullptr && line->getString() != lineFor(device)) {
        line->setString(lineFor(device));
        line->setScale(1.0f);
        fitLabelToWidth(line, lineWidth);
    }
    setVisible(true);
}
