// The scene base layer: when it becomes live, which input reaches its hooks,
// and what a scene change does to it. Driven through the real engine.
#include <string>
#include <vector>

#include "base/LayerAll.h"
#include "engine/core/menu.h"
#include "engine/media/sprite.h"
#include "game_fixture.h"
#include "ui/CustomButton.h"

namespace {

// ProbeLayer overrides the hooks of the scene layer so that each call leaves its name in a log,
// and counts frame updates separately. The tests launch it in a scene, send touches and back keys
// or change the scene, and then read the log and the layer's state. Creation runs the defaults and
// objects hooks, the end of the entering transition makes the layer live and opens its input, and
// leaving closes the input again. ClaimingLayer also logs the start of a touch and claims it.
class ProbeLayer : public LayerAll {
public:
    static ProbeLayer* create() { return engine::create<ProbeLayer>(); }
    // Hands out the layer through the pointer because the launch code wants just the scene. The
    // scene holds the layer, so the caller must not delete it.
    static engine::Scene* sceneWith(ProbeLayer** out) {
        engine::Scene* scene = engine::Scene::create();
        ProbeLayer* layer = create();
        scene->addChild(layer);
        *out = layer;
        return scene;
    }

    // Hooks append in the order they run and nothing clears the log, so counts in a test add up
    // from creation onwards.
    std::vector<std::string> calls;
    int updates = 0;

    void getDefaultVariable() override { calls.push_back("defaults"); }
    void initAllObject() override { calls.push_back("objects"); }
    void customTransitionDidFinish() override { calls.push_back("live"); }
    void BackButtonClick() override { calls.push_back("back"); }
    void onKey_Pressed(engine::KeyCode) override { calls.push_back("keyPressed"); }
    void onKey_Released(engine::KeyCode) override { calls.push_back("keyReleased"); }
    void doTouchEnded(engine::Vec2) override { calls.push_back("ended"); }
    void releaseGame() override { calls.push_back("release"); }
    void update(float) override { ++updates; }

    size_t count(const std::string& call) const {
        size_t n = 0;
        // The comparison is evaluated before the addition, so each match adds 1 and each other
        // entry adds 0.
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

// Claims through its own hook, so a refused touch can be told apart.
class ClaimingLayer : public ProbeLayer {
public:
    static ClaimingLayer* create() { return engine::create<ClaimingLayer>(); }
    // ProbeLayer does not override this hook, so a touch that reaches it is seen only when it
    // ends. Here the log also shows whether a touch was offered at all.
    bool doTouchBegan(engine::Vec2) override {
        calls.push_back("began");
        return true;
    }
};

class ShellLayer : public GameFixture {
protected:
    // Passing the layer's own button manager to setup is what makes the button show up in
    // getButtons(), where a test looks for it at index 0.
    static void addACustomButtonProbe(LayerAll* layer) {
        CustomButton* button = CustomButton::create();
        button->setup(layer->getButtonManager(), "Texture/Dot.png", "", "", "");
        layer->addChild(button);
    }
    ProbeLayer* launchProbe() {
        ProbeLayer* layer = nullptr;
        launchWithScene([&layer] { return ProbeLayer::sceneWith(&layer); });
        return layer;
    }
};

TEST_F(ShellLayer, InitialisationBuildsTheCommonPartsThenBecomesLiveOnce) {
    // The layer is not put into a scene, so no entering transition can finish and its state stays
    // as creation left it.
    ProbeLayer* built = ProbeLayer::create();
    ASSERT_NE(built, nullptr);
    // Before the entering transition: tagged, menu and buttons made, not live.
    EXPECT_EQ(built->getTag(), 9999);
    // Comparing the whole log checks the order, and also that the live hook has not run yet.
    EXPECT_EQ(built->calls, (std::vector<std::string>{"defaults", "objects"}));
    EXPECT_FALSE(built->isRunning());
    EXPECT_FALSE(built->getCanTouch());
    ASSERT_NE(built->getMenu(), nullptr);
    EXPECT_FALSE(built->getMenu()->isEnabled());
    EXPECT_EQ(built->getMenu()->getLocalZOrder(), 100);
    ASSERT_NE(built->getButtonManager(), nullptr);
    EXPECT_EQ(built->getButtonManager()->getLocalZOrder(), 100);
    // The back key released before the first entering transition does nothing.
    built->onKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(built->count("back"), 0u);
}

TEST_F(ShellLayer, BecomingLiveEnablesEverythingAndTracesTheClass) {
    ProbeLayer* layer = launchProbe();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isRunning());
    EXPECT_TRUE(layer->getCanTouch());
    EXPECT_TRUE(layer->getTransitionFinished());
    EXPECT_TRUE(layer->getMenu()->isEnabled());
    EXPECT_EQ(layer->count("live"), 1u);
    EXPECT_EQ(runningLayerAll(), layer);
    EXPECT_EQ(traceMatching(" scene "), (std::vector<std::string>{"0 scene ProbeLayer"}));
    step(3);
    // An exact 3 after three steps also shows that no update ran during the launch.
    EXPECT_EQ(layer->updates, 3);  // the per-frame callback is on
}

TEST_F(ShellLayer, UnclaimedByTheSubclassAllTouchesAreClaimedAndCancelEndsThem) {
    ProbeLayer* layer = launchProbe();
    touchDown(1, 100, 100);
    step();
    // The touch is cancelled, not lifted, and at another place than it began. The layer still gets
    // its ended hook, so a subclass need not handle cancelling separately.
    touchCancel(1, 120, 100);
    step();
    EXPECT_EQ(layer->count("ended"), 1u);
}

TEST_F(ShellLayer, LockedTouchStillLetsTheBackKeyThrough) {
    ClaimingLayer* layer = nullptr;
    launchWithScene([&layer] {
        engine::Scene* scene = engine::Scene::create();
        layer = ClaimingLayer::create();
        scene->addChild(layer);
        return scene;
    });
    layer->enableTouch(false);
    tapAt(320, 568);
    back();
    step(3);
    EXPECT_EQ(layer->count("began"), 0u);
    EXPECT_EQ(layer->count("ended"), 0u);
    // The same key press reaches one hook but not the other: the lock holds back onKey_Pressed,
    // while the back key still arrives at BackButtonClick.
    EXPECT_EQ(layer->count("keyPressed"), 0u);
    EXPECT_EQ(layer->count("back"), 1u);

    layer->enableTouch(true);
    tapAt(320, 568);
    back();
    step(3);
    EXPECT_EQ(layer->count("began"), 1u);
    EXPECT_EQ(layer->count("ended"), 1u);
    EXPECT_EQ(layer->count("keyPressed"), 1u);
    // The counts include the first round, so 2 means one back key while locked and one after
    // unlocking.
    EXPECT_EQ(layer->count("back"), 2u);
}

TEST_F(ShellLayer, PreparingToLeaveRemovesTheLayersOwnListeners) {
    ProbeLayer* layer = launchProbe();
    addACustomButtonProbe(layer);
    // Counted after the button was added, so its listener is part of the number and the drop of 2
    // below belongs to the layer alone.
    size_t listeners = engine().input().listenerCount();
    layer->prepareForPushPopScene();
    EXPECT_EQ(engine().input().listenerCount(), listeners - 2);  // the button keeps its own
    EXPECT_FALSE(layer->isRunning());
    EXPECT_FALSE(layer->getCanTouch());
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    // The button keeps its listener but is disabled, so both have to be looked at to know whether
    // it reacts.
    EXPECT_FALSE(layer->getButtonManager()->getButtons()[0]->getEnabled());
    // The back key is not gated by the touch lock; only the removed
    // listener keeps it from the layer now.
    back();
    tapAt(320, 568);
    step(3);
    EXPECT_EQ(layer->count("back"), 0u);
    EXPECT_EQ(layer->count("ended"), 0u);
    EXPECT_EQ(layer->count("release"), 0u);  // only a change of scene releases
}

TEST_F(ShellLayer, ASceneChangeSilencesTheOldLayerAndTheNewOneWaitsForItsTransition) {
    ClaimingLayer* first = nullptr;
    launchWithScene([&first] {
        engine::Scene* scene = engine::Scene::create();
        first = ClaimingLayer::create();
        scene->addChild(first);
        return scene;
    });
    // Built before the change begins, so it has run its creation hooks but must not go live until
    // the fade has finished.
    ClaimingLayer* second = ClaimingLayer::create();
    engine::Scene* next = engine::Scene::create();
    next->addChild(second);

    first->replaceScene_Fade(next, engine::Color3B(0, 0, 0), 0.5f);
    // No step has run since the call, so the old layer is shut down and released at once and not
    // at the end of the fade.
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(first->count("release"), 1u);
    // Again, now that it is no longer live: nothing more.
    first->prepareForChangeScene();
    EXPECT_EQ(first->count("release"), 1u);

    // During the fade neither layer hears a touch or the back key.
    step(5);
    tapAt(320, 568);
    back();
    step(5);
    tapAt(320, 568);
    step(10);
    // 5 + 5 + 10 = 20 steps have passed and the fade takes 30, so the second layer is still
    // waiting.
    EXPECT_FALSE(second->isRunning());
    for (ProbeLayer* layer : {static_cast<ProbeLayer*>(first), static_cast<ProbeLayer*>(second)}) {
        EXPECT_EQ(layer->count("began"), 0u);
        EXPECT_EQ(layer->count("back"), 0u);
    }

    step(20);  // the fade (30 frames) is over
    ASSERT_TRUE(second->isRunning());
    EXPECT_EQ(runningScene(), next);
    std::vector<std::string> scenes = traceMatching(" scene ");
    ASSERT_EQ(scenes.size(), 2u);
    // The part before the first space is cut off, so the comparison does not depend on the number
    // that starts the line.
    EXPECT_EQ(scenes[1].substr(scenes[1].find(' ')), " scene ClaimingLayer");

    tapAt(320, 568);
    back();
    step(3);
    EXPECT_EQ(second->count("began"), 1u);
    EXPECT_EQ(second->count("back"), 1u);
}

TEST_F(ShellLayer, ReplacingFromALayerThatNeverWentLiveStillReplaces) {
    ProbeLayer* live = launchProbe();
    ProbeLayer* neverLive = ProbeLayer::create();
    ProbeLayer* target = nullptr;
    engine::Scene* next = ProbeLayer::sceneWith(&target);
    neverLive->replaceScene_Fade(next, engine::Color3B(0, 0, 0), 0.5f);
    // The release hook belongs to leaving the live state. A layer that never was live skips it,
    // but the scene change must go ahead all the same.
    EXPECT_EQ(neverLive->count("release"), 0u);
    step(40);
    EXPECT_EQ(runningScene(), next);
    EXPECT_TRUE(target->isRunning());
    (void)live;
}

TEST_F(ShellLayer, BackgroundIsMadeOnceAndRecoloured) {
    ProbeLayer* layer = launchProbe();
    size_t children = layer->getChildrenCount();
    layer->setBackGroundColor(engine::Color3B(238, 243, 250));
    engine::Sprite* rect = layer->getBackGround();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), children + 1);
    // Order -1 draws the background behind children that use 0 or more.
    EXPECT_EQ(rect->getLocalZOrder(), -1);
    EXPECT_EQ(rect->getBoundingBox(), engine::Rect(0, 0, 640, 1136));

    layer->setBackGroundColor(engine::Color3B(1, 2, 3));
    // The second call recolours the same sprite. Making a new one each time would stack rectangles
    // and raise the child count.
    EXPECT_EQ(layer->getBackGround(), rect);
    EXPECT_EQ(layer->getChildrenCount(), children + 1);
    EXPECT_EQ(rect->getColor(), engine::Color3B(1, 2, 3));
}

}  // namespace
