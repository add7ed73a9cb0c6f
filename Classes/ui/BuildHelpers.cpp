#include "ui/BuildHelpers.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"

engine::Sprite* createSpriteByLookup(const std::string& name) {
    if (name.empty()) return nullptr;
    engine::Engine* engine = engine::Engine::instance();
    if (engine == nullptr) return nullptr;
    if (engine->spriteFrames() != nullptr) {
        // A sheet frame hides an image file of the same name, because the file is tried only when
        // no frame is found.
        if (engine::SpriteFrame* frame = engine->spriteFrames()->getSpriteFrameByName(name)) {
            return engine::Sprite::createWithSpriteFrame(frame);
        }
    }
    // Loading from a file needs the texture cache, so without one the lookup ends here.
    if (engine->textures() == nullptr) return nullptr;
    return engine::Sprite::create(name);
}

engine::Label* addALabelTTF(engine::Node* parent, const std::string& fontFile, const std::string& text, int fontSize,
                            engine::Vec2 position, int zOrder, engine::Vec2 anchor, engine::TextHAlignment alignment,
                            float scale) {
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, static_cast<float>(fontSize), engine::Size(),
                                                        alignment, engine::TextVAlignment::Top);
    if (label == nullptr) return nullptr;
    if (parent != nullptr) parent->addChild(label, zOrder);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setScale(scale);
    return label;
}

// Use this for later changes to an outlined label too, since a plain setString would drop the
// padding and shift the text. The padding goes around the whole string, not around its lines:
// "A\nB" becomes "\n A\nB \n".
void setStringLabelTTF_Stroke(engine::Label* label, const std::string& text) {
    if (label == nullptr) return;
    // The blanks and line feeds leave room for the outline around the glyphs.
    label->setString("\n " + text + " \n");
}

engine::Label* addALabelTTF_Stroke(engine::Node* parent, const std::string& fontFile, const std::string& text,
                                   int fontSize, int outlineWidth, engine::Vec2 position, int zOrder,
                                   engine::Vec2 anchor, engine::Color3B outlineColor, engine::Color3B fillColor,
                                   engine::TextHAlignment alignment, float scale) {
    engine::FontDefinition definition;
    definition.fontFile = fontFile;
    definition.fontSize = static_cast<float>(fontSize);
    definition.fillColor = fillColor;
    definition.outline = true;
    definition.outlineColor = outlineColor;
    definition.outlineWidth = static_cast<float>(outlineWidth);
    // Every caller centres; the text is laid out centred whatever is passed.
    (void)alignment;
    definition.hAlignment = engine::TextHAlignment::Center;
    definition.vAlignment = engine::TextVAlignment::Top;
    // Created empty and filled by setStringLabelTTF_Stroke, so the first text and later updates
    // get the same padding.
    engine::Label* label = engine::Label::createWithDefinition("", definition);
    if (label == nullptr) return nullptr;
    setStringLabelTTF_Stroke(label, text);
    if (parent != nullptr) parent->addChild(label, zOrder);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setScale(scale);
    return label;
}

// A size of 200 by 10 gives scales of 200 and 10. This holds only while the picture stays one
// pixel; a 2 by 2 picture would double both sides.
engine::Sprite* addARectFrame(engine::Node* parent, engine::Size size, engine::Color3B colour, engine::Vec2 position,
                              int zOrder, int tag, engine::Vec2 anchor) {
    engine::Sprite* rect = createSpriteByLookup("Texture/Dot.png");
    if (rect == nullptr || parent == nullptr) return nullptr;
    parent->addChild(rect, zOrder);
    // The picture is one pixel: its scale is the rectangle's size.
    rect->setScaleX(size.width);
    rect->setScaleY(size.height);
    rect->setColor(colour);
    rect->setPosition(position);
    rect->setTag(tag);
    rect->setAnchorPoint(anchor);
    // The filter belongs to the texture, not to this sprite, so whatever else draws from the same
    // texture is sampled the same way.
    if (engine::Texture* texture = rect->getTexture()) texture->setNearestFilter(true);
    return rect;
}

engine::Sprite* addASprite(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder, int tag,
                           engine::Vec2 anchor, FIT_TYPE fit) {
    engine::Sprite* sprite = createSpriteByLookup(name);
    if (sprite == nullptr || parent == nullptr) return nullptr;
    parent->addChild(sprite, zOrder, tag);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);

    // The engine needs no null check here: createSpriteByLookup returns a sprite only when an
    // engine exists.
    engine::Size win = engine::Engine::instance()->getWinSize();
    engine::Size content = sprite->getContentSize();
    // A side of zero length keeps its scale, which avoids a division by zero below.
    bool hasWidth = content.width > 0.0f;
    bool hasHeight = content.height > 0.0f;
    // Fitting one side leaves the other unscaled, so proportions can change. For a 480 by 160
    // picture in a 960 by 640 window, FIT_WIDTH sets only the X scale to 2, FIT_HEIGHT only the Y
    // scale to 4, and FIT_STRETCH sets both.
    switch (fit) {
        case FIT_HEIGHT:
            if (hasHeight) sprite->setScaleY(win.height / content.height);
            break;
        case FIT_WIDTH:
            if (hasWidth) sprite->setScaleX(win.width / content.width);
            break;
        case FIT_STRETCH:
            if (hasWidth) sprite->setScaleX(win.width / content.width);
            if (hasHeight) sprite->setScaleY(win.height / content.height);
            break;
        default:
            break;
    }
    return sprite;
}

float fitScale(float size, float available) {
    if (size <= available || size <= 0.0f) return 1.0f;
    return available > 0.0f ? available / size : 0.0f;
}

float drawnTextWidth(const engine::Label* label) {
    if (label == nullptr) return 0.0f;
    if (label->getDefinition().dimensions.width > 0.0f) return label->getContentSize().width;
    return static_cast<float>(label->getWidestWordsWidth());
}

void fitLabelToWidth(engine::Label* label, float width) {
    if (label == nullptr) return;
    const float drawn = drawnTextWidth(label) * label->getScaleX();
    const float factor = fitScale(drawn, width);
    if (factor < 1.0f) label->setScale(label->getScaleX() * factor);
}

engine::Menu* addAMenu(engine::Node* parent, int zOrder, engine::Vec2 position, bool enabled) {
    engine::Menu* menu = engine::Menu::create();
    // The parent is checked before anything is attached, so null means the scene is unchanged.
    if (menu == nullptr || parent == nullptr) return nullptr;
    parent->addChild(menu, zOrder);
    menu->setPosition(position);
    menu->setEnabled(enabled);
    return menu;
}

CustomButton* addACustomButton(engine::Node* parent, CustomButonManager* manager, const std::string& normal,
                               const std::string& selected, const std::string& disabled, const std::string& toggle,
                               engine::Vec2 position, std::function<void()> press, std::function<void()> cancel,
                               std::function<void()> release, int zOrder, bool swallowTouches) {
    CustomButton* button = CustomButton::create();
    // Checked before setup, so the manager is not handed a button that has no parent to go to.
    if (button == nullptr || parent == nullptr) return nullptr;
    button->setup(manager, normal, selected, disabled, toggle);
    button->setCallBackPress(std::move(press));
    button->setCallBackCancel(std::move(cancel));
    button->setCallBackRelease(std::move(release));
    button->SetSwallowTouches(swallowTouches);
    button->setPosition(position);
    // Attached last, unlike the other elements, so the button joins its parent with pictures,
    // callbacks and position already set.
    parent->addChild(button, zOrder);
    return button;
}
