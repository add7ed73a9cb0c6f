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
    addALabelTTF_Stroke(this, kFont, "Tap or press P to play on", 45, 3, engine::Vec2(centre.x, centre.y - 70.0f), 1,
                        middle, engine::Color3B::black(), engine::Color3B::white(), engine::TextHAlignment::Center,
                        1.0f);
    setVisible(false);
    return true;
}
