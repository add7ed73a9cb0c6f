// The custom button and its group, pressed with real touches through the
// engine's input on a live scene layer.
#include <string>
#include <vector>

#include "base/LayerAll.h"
#include "game_fixture.h"
#include "shell_picture.h"
#include "ui/BuildHelpers.h"
#include "ui/CustomButton.h"

namespace {

using shell_test::addFrame;
using shell_test::writePng;

// Exercises the button's touch handling from press to release, cancel or toggle, on a bare layer
// with no screen of its own. SetUp launches a scene holding that layer and registers small
// pictures as frames; makeButton then adds buttons to the layer and its button manager, which acts
// as the group. Callbacks append strings to a shared event list, so a test can check both their
// order and their number. Touches are queued first and judged after steps, at 60 frames a second.
class ButtonLayer : public LayerAll {
public:
    static ButtonLayer* create() { return engine::create<ButtonLayer>(); }
    void BackButtonClick() override {}
};

class ShellButton : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launchWithScene([this] {
            engine::Scene* scene = engine::Scene::create();
            layer = ButtonLayer::create();
            scene->addChild(layer);
            return scene;
        });
        // The sizes matter to the tests: normal and pressed are 100 x 60, while the toggle picture
        // is 200 x 120, so a point can lie on the large one and miss the small one. A fatal
        // failure here keeps the test body from running.
        std::string normal = dataDir() + "/normal.png";
        std::string big = dataDir() + "/big.png";
        ASSERT_TRUE(writePng(normal, 100, 60, {200, 200, 200, 255}));
        ASSERT_TRUE(writePng(big, 200, 120, {100, 100, 100, 255}));
        ASSERT_NE(addFrame("Probe/Button.png", normal), nullptr);
        ASSERT_NE(addFrame("Probe/ButtonDown.png", normal), nullptr);
        ASSERT_NE(addFrame("Probe/ButtonOff.png", big), nullptr);
    }

    // A button at (x, 568) whose three callables write "<name> press",
    // "<name> cancel" and "<name> release" into `events`.
    CustomButton* makeButton(const std::string& name, float x, const std::string& selected = "Probe/ButtonDown.png",
                             const std::string& toggle = "") {
        // The empty third name leaves the button without a disabled picture. The callables capture
        // name by value because they run long after makeButton has returned.
        return addACustomButton(
            layer, layer->getButtonManager(), "Probe/Button.png", selected, "", toggle, engine::Vec2(x, 568),
            [this, name] { events.push_back(name + " press"); }, [this, name] { events.push_back(name + " cancel"); },
            [this, name] { events.push_back(name + " release"); }, 1, true);
    }
    size_t count(const std::string& event) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const std::string& e : events) n += e == event;
        return n;
    }

    // Filled in by the launch callback, so makeButton can be used only once SetUp has launched the
    // scene.
    ButtonLayer* layer = nullptr;
    std::vector<std::string> events;
};

TEST_F(ShellButton, SetUpShowsOnlyTheNormalPictureAndSizesToIt) {
    CustomButton* b = makeButton("a", 320, "Probe/ButtonDown.png", "Probe/ButtonOff.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), engine::Size(100, 60));
    EXPECT_EQ(b->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_FALSE(b->getSelectedImage()->isVisible());
    EXPECT_FALSE(b->getToggleImage()->isVisible());
    EXPECT_EQ(b->getDisableImage(), nullptr);  // empty name: no picture
    EXPECT_EQ(b->getNormalImage()->getPosition(), engine::Vec2(50, 30));
    EXPECT_FALSE(b->getIsToggleOn());
    EXPECT_EQ(layer->getButtonManager()->getButtons().size(), 1u);
}

TEST_F(ShellButton, PressZoomsByTheFactorAndReleaseReturnsBeforeCallingBack) {
    CustomButton* b = makeButton("a", 320);
    touchDown(1, 320, 568);
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"a press"}));
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    // With the step before it this makes 6 frames, 0.1 s at 60 a second, by which time the zoom
    // has reached 1.1.
    step(5);  // 0.1 s after the press
    EXPECT_NEAR(b->getScaleX(), 1.1f, 1e-4f);
    EXPECT_NEAR(b->getScaleY(), 1.1f, 1e-4f);

    // Slightly moved but still inside: the picture spans x 270 to 370 and y 538 to 598.
    touchUp(1, 330, 570);
    // Halfway through the 6-frame return the scale is still above 1 and the callback has not run;
    // the next 3 frames finish both.
    step(3);
    EXPECT_GT(b->getScaleX(), 1.0f);
    EXPECT_EQ(count("a release"), 0u);  // still releasing
    step(3);
    EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"a press", "a release"}));
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_FALSE(b->getSelectedImage()->isVisible());
    EXPECT_EQ(b->getTouchId(), -1);
}

TEST_F(ShellButton, EachPressZoomsFromTheScaleOfItsMomentAndReportsItsOwnEnd) {
    CustomButton* b = makeButton("a", 320);
    touchDown(1, 320, 568);
    step(6);
    touchUp(1, 320, 568);
    step(6);
    ASSERT_EQ(events, (std::vector<std::string>{"a press", "a release"}));

    // Rescaled between presses: the second zoom starts from the new scale,
    // and ending outside cancels, whatever the first press did.
    b->setScale(2.0f);
    touchDown(2, 320, 568);
    step(6);
    EXPECT_NEAR(b->getScaleX(), 2.1f, 1e-4f);
    touchUp(2, 600, 1000);
    step(6);
    EXPECT_NEAR(b->getScaleX(), 2.0f, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"a press", "a release", "a press", "a cancel"}));
}

TEST_F(ShellButton, WithoutZoomTheScaleStaysAndReleaseComesOnTheNextActionStep) {
    CustomButton* b = makeButton("a", 320);
    // With the zoom off there is no scaling to wait for, yet the callback still goes through the
    // action system. Code that calls RunReleaseAnimation therefore can't rely on the callback
    // having run when it returns.
    b->setZoomAnimation(false);
    b->setScale(1.0f);
    touchDown(1, 320, 568);
    step(3);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
    // Called directly, the release step does not call back at once...
    b->RunReleaseAnimation(true);
    EXPECT_EQ(count("a release"), 0u);
    // ...but on the next action step.
    step();
    EXPECT_EQ(count("a release"), 1u);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
}

TEST_F(ShellButton, HeldButtonLocksItsGroupUntilItsReleaseHasRun) {
    makeButton("a", 200);
    makeButton("b", 440);
    // The buttons span x 150 to 250 and 390 to 490, so they don't overlap and b's silence comes
    // from the group lock, not from the hit test.
    touchDown(1, 200, 568);
    step();
    touchDown(2, 440, 568);
    step();
    touchUp(2, 440, 568);
    touchUp(1, 200, 568);
    // Two frames are fewer than the 6 the release takes, so the third touch arrives while a still
    // holds the group.
    step(2);
    touchDown(3, 440, 568);  // a is still releasing
    step();
    touchUp(3, 440, 568);
    step(10);
    EXPECT_EQ(count("b press"), 0u);
    EXPECT_EQ(count("a release"), 1u);

    // The same touch on b succeeds once a's release has run, which shows that the lock is lifted
    // and that the refused touches left nothing behind.
    touchDown(4, 440, 568);
    step();
    touchUp(4, 440, 568);
    step(10);
    EXPECT_EQ(count("b press"), 1u);
    EXPECT_EQ(count("b release"), 1u);
}

TEST_F(ShellButton, LeavingTheButtonCancelsOnceAndStartingOutsideIsRefused) {
    makeButton("a", 320);
    touchDown(1, 320, 568);
    step();
    // x = 500 is past the right edge at 370. The two later moves and the lift also happen outside
    // and must not add a second cancel.
    touchMove(1, 500, 568);
    step();
    touchMove(1, 520, 568);
    step();
    touchMove(1, 540, 568);
    touchUp(1, 540, 568);
    step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"a press", "a cancel"}));

    // Begins outside the normal picture, then moves in: never pressed.
    events.clear();
    // y = 700 lies above the top edge at 598. Being pressed is decided where the touch begins, so
    // moving in later doesn't count.
    touchDown(2, 320, 700);
    step();
    touchMove(2, 320, 568);
    step();
    touchUp(2, 320, 568);
    step(10);
    EXPECT_TRUE(events.empty());

    // Moving about inside the picture is still a press and a release.
    touchDown(3, 320, 568);
    step();
    touchMove(3, 330, 568);
    touchUp(3, 330, 568);
    step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"a press", "a release"}));
}

TEST_F(ShellButton, PlatformCancelledTouchReleasesAsOutsideAndUnlocksTheGroup) {
    CustomButton* a = makeButton("a", 200);
    makeButton("b", 440);
    touchDown(1, 200, 568);
    // Lets the zoom reach its full size first, so the check for a scale of 1 below proves that the
    // cancelled touch shrank the button again.
    step(6);
    touchCancel(1, 200, 568);
    step(7);
    EXPECT_EQ(events, (std::vector<std::string>{"a press", "a cancel"}));
    EXPECT_NEAR(a->getScaleX(), 1.0f, 1e-4f);
    EXPECT_EQ(a->getTouchId(), -1);
    EXPECT_TRUE(a->getEnableTouched());

    // If the cancelled touch had kept its hold on the group, b would refuse this one.
    touchDown(2, 440, 568);
    step();
    EXPECT_EQ(count("b press"), 1u);
}

TEST_F(ShellButton, VisibilityOfThePicturesDecidesAndTheHitAreaIsTheNormalPicture) {
    CustomButton* plain = makeButton("plain", 160);
    // Hiding the normal picture of a button with no toggle picture leaves nothing to press,
    // although the touch falls exactly on its centre.
    plain->getNormalImage()->setVisible(false);
    touchDown(1, 160, 568);
    step();
    touchUp(1, 160, 568);
    step(10);
    EXPECT_EQ(count("plain press"), 0u);

    // The toggle picture (200 x 120) shows instead of the normal one (100 x 60).
    CustomButton* toggled = makeButton("t", 440, "", "Probe/ButtonOff.png");
    // The off state is the one that shows the toggle picture and hides the normal one.
    toggled->setToggleOn(false);
    ASSERT_FALSE(toggled->getNormalImage()->isVisible());
    ASSERT_TRUE(toggled->getToggleImage()->isVisible());
    // x = 520 is inside the toggle picture, 340 to 540, but outside the normal one, 390 to 490.
    // The hidden normal picture still sets the hit area.
    touchDown(2, 440 + 80, 568);  // on the toggle picture, off the normal one
    step();
    touchUp(2, 440 + 80, 568);
    step(10);
    EXPECT_EQ(count("t press"), 0u);
    touchDown(3, 440, 568);
    step();
    touchUp(3, 440, 568);
    step(10);
    EXPECT_EQ(count("t press"), 1u);
}

TEST_F(ShellButton, ReleasingInsideFlipsTheToggle) {
    CustomButton* b = makeButton("a", 320, "", "Probe/ButtonOff.png");
    // A new button reports off while showing its normal picture, so this first tap changes the
    // state to on and leaves the picture as it was. The second tap is the first to bring up the
    // toggle picture.
    tapAt(320, 568);
    step(10);
    EXPECT_TRUE(b->getIsToggleOn());
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_FALSE(b->getToggleImage()->isVisible());
    tapAt(320, 568);
    step(10);
    EXPECT_FALSE(b->getIsToggleOn());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    EXPECT_TRUE(b->getToggleImage()->isVisible());

    // Without a toggle picture nothing changes, not even the state.
    CustomButton* plain = makeButton("p", 100);
    plain->setToggleOn(true);
    EXPECT_FALSE(plain->getIsToggleOn());
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
}

TEST_F(ShellButton, AnEnabledButtonStillWaitsForItsLayerToBeLive) {
    makeButton("a", 320);
    // Takes the layer out of the live state without changing scene. Enabling the manager
    // afterwards separates the two conditions: a touch needs both an enabled button and a live
    // layer.
    layer->prepareForPushPopScene();
    layer->getButtonManager()->setEnabled(true);  // enabled, but the layer is not live
    tapAt(320, 568);
    step(10);
    EXPECT_TRUE(events.empty());
}

TEST_F(ShellButton, ButtonsOfALayerThatIsNotLiveRefuseTouches) {
    ButtonLayer* next = ButtonLayer::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(next);
    std::vector<std::string> nextEvents;
    addACustomButton(
        next, next->getButtonManager(), "Probe/Button.png", "", "", "", engine::Vec2(320, 568),
        [&nextEvents] { nextEvents.push_back("press"); }, nullptr, nullptr, 1, true);
    CustomButton* old = makeButton("old", 320);
    layer->replaceScene_Fade(scene, engine::Color3B(0, 0, 0), 0.5f);
    EXPECT_FALSE(old->getEnabled());

    for (int frame = 0; frame < 28; frame += 4) {
        tapAt(320, 568);
        step(4);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(nextEvents.empty());
    step(10);  // the fade is over and the new layer is live
    ASSERT_TRUE(next->isRunning());
    tapAt(320, 568);
    step(2);
    EXPECT_EQ(nextEvents, (std::vector<std::string>{"press"}));
}

}  // namespace
