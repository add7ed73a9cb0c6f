#include "ui/CustomButton.h"

#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "ui/AnimationHelpers.h"
#include "ui/BuildHelpers.h"
#include "ui/LiveLayer.h"

namespace {
/// How a button without a disabled picture looks while disabled.
const engine::Color3B kDisabledTint(150, 150, 150);
constexpr uint8_t kDisabledOpacity = 140;

void runIfSet(const std::function<void()>& callable) {
    // A copy, so a callable that replaces itself on the button stays alive
    // while it runs.
    std::function<void()> copy = callable;
    if (copy) copy();
}
}  // namespace

// --- CustomButton -------------------------------------------------------------

bool CustomButton::init() {
    if (!engine::Node::init()) return false;
    manager = nullptr;
    normalImage = selectedImage = toggleImage = disableImage = nullptr;
    touchListener = nullptr;
    savedScale = engine::Vec2(0.0f, 0.0f);
    touchId = -1;
    touchRect = engine::Rect();
    isToggleOn = false;
    zoomAnimation = true;
    enableTouched = true;
    enabled = true;
    zoomFactor = 0.1f;
    // Lets an opacity set on the button reach its pictures, which are child nodes.
    setCascadeOpacityEnabled(true);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void CustomButton::setup(CustomButonManager* buttonGroup, std::string normal, std::string selected,
                         std::string disabled, std::string toggle) {
    if (touchListener != nullptr) return;  // already set up
    manager = buttonGroup;
    if (manager != nullptr) manager->addAButton(this);

    normalImage = createSpriteByLookup(normal);
    selectedImage = createSpriteByLookup(selected);
    disableImage = createSpriteByLookup(disabled);
    toggleImage = createSpriteByLookup(toggle);
    // Room for the pictures at once, rather than a list that grows with each.
    reserveChildren(4);
    for (engine::Sprite* picture : {normalImage, selectedImage, disableImage, toggleImage}) {
        if (picture != nullptr) addChild(picture, 0);
    }

    setContentSize(normalImage != nullptr ? normalImage->getContentSize() : engine::Size());
    engine::Size size = getContentSize();
    for (engine::Sprite* picture : {normalImage, selectedImage, disableImage, toggleImage}) {
        if (picture != nullptr) picture->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    for (engine::Sprite* picture : {selectedImage, disableImage, toggleImage}) {
        if (picture != nullptr) picture->setVisible(false);
    }

    makeZoomActions(zoomAnimation ? 0.1f : 0.0f);

    touchListener = engine::TouchListener::create();
    if (touchListener == nullptr) return;
    touchListener->setSwallowTouches(true);
    touchListener->onBegan = [this](engine::Touch& touch) { return touchBegan(touch); };
    touchListener->onMoved = [this](engine::Touch& touch) { touchMoved(touch); };
    touchListener->onEnded = [this](engine::Touch& touch) { touchEnded(touch); };
    // A touch the platform takes away must not leave the button zoomed and
    // its group locked: it is released like a touch that ends outside.
    touchListener->onCancelled = [this](engine::Touch& touch) { touchCancelled(touch); };
    if (engine::Engine* engine = engine::Engine::instance()) engine->input().addTouchListener(touchListener, this);
}

void CustomButton::SetSwallowTouches(bool swallow) {
    if (touchListener != nullptr) touchListener->setSwallowTouches(swallow);
}

// The point is converted with the button's current transform, while touchRect stays in the
// button's own space. The hit area therefore follows the button as it moves or zooms.
bool CustomButton::insideTouchRect(engine::Vec2 worldPoint) const {
    return touchRect.containsPoint(convertToNodeSpace(worldPoint));
}

void CustomButton::setEnabled(bool on) {
    enabled = on;
    if (disableImage != nullptr) {
        disableImage->setVisible(!on);
        if (normalImage != nullptr) normalImage->setVisible(on);
    } else if (normalImage != nullptr) {
        normalImage->setColor(on ? engine::Color3B::white() : kDisabledTint);
        normalImage->setOpacity(on ? 255 : kDisabledOpacity);
    }
}

bool CustomButton::touchBegan(engine::Touch& touch) {
    if (!enableTouched || !enabled) return false;
    if (!isVisible() || getParent() == nullptr || !getParent()->isVisible()) return false;
    bool normalShows = normalImage != nullptr && normalImage->isVisible();
    bool toggleShows = toggleImage != nullptr && toggleImage->isVisible();
    if (!normalShows && !toggleShows) return false;
    LiveLayer* layer = runningLiveLayer();
    if (layer == nullptr || !layer->isRunning()) return false;
    // Without a normal picture there is no hit area: nothing can be touched.
    if (normalImage == nullptr) return false;

    savedScale = engine::Vec2(getScaleX(), getScaleY());
    touchRect = normalImage->getBoundingBox();
    if (touchId >= 0 && touchId != touch.id) return false;
    if (!insideTouchRect(touch.location)) return false;

    touchId = touch.id;
    RunPressAnimation();
    return true;
}

void CustomButton::touchMoved(engine::Touch& touch) {
    if (touch.id != touchId) return;
    // Sliding off cancels without waiting for the finger to lift. touchId keeps its value until
    // the release sequence finishes, so further events of this touch are still recognised until
    // then.
    if (!insideTouchRect(touch.location) || !insideTouchRect(touch.startLocation)) RunReleaseAnimation(false);
}

void CustomButton::touchEnded(engine::Touch& touch) {
    if (touch.id != touchId) {
        touchId = -1;
        return;
    }
    RunReleaseAnimation(insideTouchRect(touch.location) && insideTouchRect(touch.startLocation));
}

void CustomButton::touchCancelled(engine::Touch& touch) {
    if (touch.id != touchId) {
        touchId = -1;
        return;
    }
    RunReleaseAnimation(false);
}

bool CustomButton::pressByKey() {
    if (!enableTouched || !enabled || touchId >= 0 || !isVisible()) return false;
    // The scale to come back to, as a touch's begin takes it.
    savedScale = engine::Vec2(getScaleX(), getScaleY());
    RunPressAnimation();
    RunReleaseAnimation(true);
    return true;
}

void CustomButton::RunPressAnimation() {
    if (manager != nullptr) {
        manager->setEnableTouched(false);
    } else {
        setEnableTouched(false);
    }
    if (zoomAnimation) {
        if (!pressZoom) makeZoomActions(0.1f);
        if (pressZoom) {
            customStopActionByTag(this, kButtonActionTag);
            pressZoom->setEndScale(savedScale.x + zoomFactor, savedScale.y + zoomFactor);
            customStopAndRedoAction(this, kButtonActionTag, pressZoom.get());
        }
    }
    if (selectedImage != nullptr) {
        selectedImage->setVisible(true);
        if (normalImage != nullptr) normalImage->setVisible(false);
    }
    runIfSet(callBackPress);
}

void CustomButton::makeZoomActions(float releaseTime) {
    pressZoom.reset(engine::ScaleTo::create(0.1f, 1.0f, 1.0f));
    // The press and the release never run at once (each stops the other,
    // which stops at once, before it starts): a release as long as the press
    // is the same zoom given another end.
    if (releaseTime == 0.1f) {
        releaseZoom = pressZoom;
    } else {
        releaseZoom.reset(engine::ScaleTo::create(releaseTime, 1.0f, 1.0f));
    }
    releaseSteps.reset();
    releaseZoomTime = releaseTime;
    engine::Action* done = engine::CallBack::create([this] { finishRelease(); });
    if (!releaseZoom || done == nullptr) return;
    releaseSteps.reset(engine::Sequence::create({releaseZoom.get(), done}));
}

void CustomButton::RunReleaseAnimation(bool inside) {
    releaseInside = inside;
    const float time = zoomAnimation ? 0.1f : 0.0f;
    if (!releaseSteps || releaseZoomTime != time) makeZoomActions(time);
    if (!releaseSteps) return;
    customStopActionByTag(this, kButtonActionTag);
    releaseZoom->setEndScale(savedScale.x, savedScale.y);
    customStopAndRedoAction(this, kButtonActionTag, releaseSteps.get());
}

void CustomButton::finishRelease() {
    if (manager != nullptr) {
        manager->setEnableTouched(true);
    } else {
        setEnableTouched(true);
    }
    touchId = -1;
    if (selectedImage != nullptr) {
        selectedImage->setVisible(false);
        if (normalImage != nullptr) normalImage->setVisible(true);
    }
    if (releaseInside) {
        setToggleOn(!isToggleOn);
        runIfSet(callBackRelease);
    } else {
        runIfSet(callBackCancel);
    }
}

void CustomButton::setToggleOn(bool on) {
    if (toggleImage == nullptr) return;
    isToggleOn = on;
    if (normalImage != nullptr) normalImage->setVisible(on);
    toggleImage->setVisible(!on);
}

// --- CustomButonManager -------------------------------------------------------

bool CustomButonManager::init() {
    // Room for a screen's buttons at once, not grown one by one.
    buttons.reserve(kUsualButtons);
    return engine::Node::init();
}

void CustomButonManager::addAButton(CustomButton* button) {
    if (button != nullptr) buttons.pushBack(button);
}

void CustomButonManager::setEnabled(bool on) {
    for (CustomButton* button : buttons) button->setEnabled(on);
}

// Every release turns this flag on for the whole group, so it cannot keep a single button off for
// long. setEnabled uses a separate flag that the press lock leaves alone.
void CustomButonManager::setEnableTouched(bool on) {
    for (CustomButton* button : buttons) button->setEnableTouched(on);
}
