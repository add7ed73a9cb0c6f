// The game's touch button and the per-scene group that locks its buttons
// while one of them is pressed. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/actions.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/media/sprite.h"

class CustomButonManager;

/// Action tag of a button's press and release animations.
constexpr int kButtonActionTag = 1000;

/// A plain node stacking up to four pictures (normal, selected, disabled,
/// toggle). It zooms while held and reports press, release inside and
/// cancel through three callables. The pictures are its children.
class CustomButton : public engine::Node {
public:
    /// A new button without pictures (autoreleased), or null.
    static CustomButton* create() { return engine::create<CustomButton>(); }
    bool init() override;
    void describe(engine::NodeDescription& out) const override { out.type = "CustomButton"; }

    /// Registers with `manager` (which keeps a reference on the button), makes
    /// the pictures by the sheet-then-file lookup (an empty or unknown name
    /// gives no picture), sizes the button to the normal picture and
    /// registers its touch listener. Call once.
    void setup(CustomButonManager* manager, std::string normal, std::string selected, std::string disabled,
               std::string toggle);
    /// Whether a touch the button accepts is hidden from listeners below it.
    void SetSwallowTouches(bool swallow);

    /// Press step: locks the group, zooms, shows the selected picture, runs
    /// the press callable.
    void RunPressAnimation();
    /// Release step: zooms back, then (on a later action step, never inside a
    /// touch notification) unlocks the group and runs the release callable
    /// when `inside`, else the cancel callable.
    void RunReleaseAnimation(bool inside);

    /// A press and release inside, as a finger's tap on it would make, for a
    /// key or controller button: only while the button takes touches (it is
    /// enabled, shown and its group is not locked by another press).
    /// Returns whether it was pressed.
    bool pressByKey();

    /// Only with a toggle picture: on shows the normal picture, off the toggle
    /// picture. Without one nothing changes.
    void setToggleOn(bool on);

    virtual bool getZoomAnimation() const { return zoomAnimation; }
    virtual void setZoomAnimation(bool on) { zoomAnimation = on; }
    virtual std::function<void()> getCallBackPress() const { return callBackPress; }
    virtual void setCallBackPress(std::function<void()> fn) { callBackPress = std::move(fn); }
    virtual std::function<void()> getCallBackRelease() const { return callBackRelease; }
    virtual void setCallBackRelease(std::function<void()> fn) { callBackRelease = std::move(fn); }
    virtual std::function<void()> getCallBackCancel() const { return callBackCancel; }
    virtual void setCallBackCancel(std::function<void()> fn) { callBackCancel = std::move(fn); }
    virtual bool getEnableTouched() const { return enableTouched; }
    virtual void setEnableTouched(bool on) { enableTouched = on; }
    virtual bool getEnabled() const { return enabled; }
    /// A disabled button takes no touches and looks it: its disabled picture
    /// shows when it has one, else its normal picture is greyed and faded.
    virtual void setEnabled(bool on);
    virtual float getZoomFactor() const { return zoomFactor; }
    virtual void setZoomFactor(float factor) { zoomFactor = factor; }

    // Read-only views for owners and tests.
    bool getIsToggleOn() const { return isToggleOn; }
    int getTouchId() const { return touchId; }
    engine::Sprite* getNormalImage() const { return normalImage; }
    engine::Sprite* getSelectedImage() const { return selectedImage; }
    engine::Sprite* getDisableImage() const { return disableImage; }
    engine::Sprite* getToggleImage() const { return toggleImage; }

protected:
    CustomButonManager* manager = nullptr;  // not owned
    engine::Sprite* normalImage = nullptr;
    engine::Sprite* selectedImage = nullptr;
    engine::Sprite* toggleImage = nullptr;
    engine::Sprite* disableImage = nullptr;
    engine::TouchListener* touchListener = nullptr;  // owned by the input dispatcher
    engine::Vec2 savedScale;
    int touchId = -1;
    engine::Rect touchRect;
    bool isToggleOn = false;
    bool zoomAnimation = true;
    std::function<void()> callBackPress;
    std::function<void()> callBackRelease;
    std::function<void()> callBackCancel;
    bool enableTouched = true;
    bool enabled = true;
    float zoomFactor = 0.1f;

private:
    bool touchBegan(engine::Touch& touch);
    void touchMoved(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void touchCancelled(engine::Touch& touch);
    bool insideTouchRect(engine::Vec2 worldPoint) const;
    /// The end of the release step: unlock, then release or cancel.
    void finishRelease();

    /// Makes the press zoom and the release steps (zoom back, then
    /// finishRelease) for a release that takes `releaseTime`.
    void makeZoomActions(float releaseTime);

    // Made with the button and run again on every press, each aimed at the
    // scale of the moment, so a press allocates nothing.
    engine::RefPtr<engine::ScaleTo> pressZoom;
    engine::RefPtr<engine::ScaleTo> releaseZoom;
    engine::RefPtr<engine::Action> releaseSteps;
    float releaseZoomTime = -1.0f;
    bool releaseInside = false;
};

/// The buttons of one scene. Holds a reference on each registered button for
/// its own lifetime; buttons are never removed.
class CustomButonManager : public engine::Node {
public:
    static CustomButonManager* create() { return engine::create<CustomButonManager>(); }
    bool init() override;

    void addAButton(CustomButton* button);
    /// setEnabled on every button, in registration order.
    void setEnabled(bool on);
    /// setEnableTouched on every button, in registration order.
    void setEnableTouched(bool on);
    const engine::RetainingVector<CustomButton>& getButtons() const { return buttons; }
    /// The buttons a manager has room for from the start.
    static constexpr size_t kUsualButtons = 8;

private:
    engine::RetainingVector<CustomButton> buttons;
};
