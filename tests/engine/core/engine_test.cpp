// The frame loop and scene changes.
#include <string>
#include <thread>
#include <vector>

#include "core_support.h"
#include "engine/core/actions.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/settings_store.h"

using namespace engine;
using core_test::EngineTest;

namespace {

// Marks the layer that makeScene puts into each scene. A transition has no child with this tag,
// which lets the fade test tell the two apart.
constexpr int kLayerTag = 9999;

// A scene that writes its life-cycle calls, with their frame, to a log.
struct LoggingScene : Scene {
    std::string name;
    // The scene does not own what these pointers lead to. The log and the engine must be set
    // before the scene enters and must outlive its last call, because note() uses both unchecked;
    // destroyed may stay null.
    std::vector<std::string>* events = nullptr;
    Engine* engine = nullptr;
    bool* destroyed = nullptr;

    void note(const char* what) {
        // An entry reads like "first:enter@0": scene, call, and the index of the frame in
        // progress.
        events->push_back(name + ":" + what + "@" + std::to_string(engine->getFrameIndex()));
    }
    // Like the other three overrides, it runs the base call first and then writes the entry, so
    // the log shows a stage whose base work is done.
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    ~LoggingScene() override {
        if (destroyed != nullptr) *destroyed = true;
    }
};

// Fixture for scenes that log into one shared list.
class Scenes : public EngineTest {
protected:
    // Members of this class are destroyed before the engine in the base class. Scenes still alive
    // then would write their exit into a dead list, so they are ended while it exists.
    ~Scenes() override { engine_.endScenes(); }  // the scenes log into `events`
    // Pass a flag to learn when the scene is destroyed; it has to outlive the scene.
    LoggingScene* makeScene(const std::string& name, bool* destroyed = nullptr) {
        auto* s = create<LoggingScene>();
        s->name = name;
        s->events = &events;
        s->engine = &engine_;
        s->destroyed = destroyed;
        s->addChild(Layer::create(), 0, kLayerTag);
        return s;
    }
    std::vector<std::string> events;
};

}  // namespace

TEST(SceneChanges, FirstSceneFinishesEnteringAtOnceAndPlainReplaceSwapsNextFrame) {
    std::vector<std::string> log;  // outlives the engine, whose end exits the scene
    Engine engine(core_test::headlessConfig());
    auto* first = create<LoggingScene>();
    first->name = "first";
    first->events = &log;
    first->engine = &engine;
    engine.runWithScene(first);
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter@0", "first:entered@0"}));

    bool firstGone = false;
    first->destroyed = &firstGone;
    // Moves on to frame 1, so that the entries of the change can be told from the first scene's
    // entry in frame 0.
    engine.stepFrame();
    auto* second = create<LoggingScene>();
    second->name = "second";
    second->events = &log;
    second->engine = &engine;
    engine.replaceScene(second);
    EXPECT_EQ(engine.getRunningScene(), first) << "applied at the start of the next frame";
    engine.stepFrame();
    EXPECT_EQ(engine.getRunningScene(), second);
    EXPECT_TRUE(firstGone);
    // The old scene leaves completely before the new one enters, all within frame 1.
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter@0", "first:entered@0", "first:exitStart@1", "first:exit@1",
                                             "second:enter@1", "second:entered@1"}));
}

TEST_F(Scenes, FadeSwitchesAtTheMiddleAndFinishesAfterHalfASecond) {
    bool oldGone = false;
    LoggingScene* oldScene = makeScene("old", &oldGone);
    engine_.replaceScene(oldScene);
    step(5);
    // Drops the entries from the old scene's own start, leaving only those of the fade.
    events.clear();
    LoggingScene* newScene = makeScene("new");  // made in the frame that asks for it, like a game does

    const int64_t requested = frame();
    engine_.replaceSceneFade(newScene, 0.5f, Color3B::black());
    int64_t finished = -1;
    bool runningWasTransition = true;
    bool layerHiddenDuringFade = true;
    // The limit of 60 frames, twice the expected length, keeps a fade that never ends from hanging
    // the test.
    while (finished < 0 && frame() < requested + 60) {
        step();
        // rfind from position 0 tests whether the entry starts with this text, leaving the frame
        // number open.
        if (!events.empty() && events.back().rfind("new:entered", 0) == 0) {
            // frame() already names the next frame after a step, so the one just done is one less.
            finished = frame() - 1;
        } else {
            Scene* running = engine_.getRunningScene();
            runningWasTransition = runningWasTransition && dynamic_cast<FadeTransition*>(running) != nullptr;
            layerHiddenDuringFade = layerHiddenDuringFade && running->getChildByTag(kLayerTag) == nullptr;
        }
    }
    // Thirty frames of 1/60 s from the frame the change was applied.
    EXPECT_EQ(finished, requested + 29);
    EXPECT_TRUE(runningWasTransition);
    EXPECT_TRUE(layerHiddenDuringFade) << "the transition has no layer of its own";
    // The fade has two halves of 15 frames. The old scene is told at once that it is leaving, but
    // stays until frame requested + 14, where the scenes are swapped; the new one counts as
    // entered only at requested + 29.
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "old:exitStart@" + std::to_string(requested), "old:exit@" + std::to_string(requested + 14),
                  "new:enter@" + std::to_string(requested + 14), "new:entered@" + std::to_string(requested + 29)}));
    EXPECT_EQ(engine_.getRunningScene(), newScene);
    EXPECT_NE(engine_.getRunningScene()->getChildByTag(kLayerTag), nullptr);
    EXPECT_TRUE(oldGone);
}

TEST_F(Scenes, ANewChangeDuringAFadeFinishesTheFadeFirst) {
    engine_.replaceScene(makeScene("a"));
    step();
    engine_.replaceSceneFade(makeScene("b"), 1.0f, Color3B::white());
    // Three of the 60 frames: well before the middle, so b has not entered yet. The exitStart of a
    // came with the start of the fade and is cleared below.
    step(3);
    events.clear();
    LoggingScene* c = makeScene("c");
    engine_.replaceScene(c);
    const int64_t at = frame();
    step();
    const std::string f = "@" + std::to_string(at);
    // The unfinished fade is brought to its end within one frame: a leaves and b enters fully,
    // only to leave again for c. No scene misses a stage, even one that is never seen.
    EXPECT_EQ(events, (std::vector<std::string>{"a:exit" + f, "b:enter" + f, "b:entered" + f, "b:exitStart" + f,
                                                "b:exit" + f, "c:enter" + f, "c:entered" + f}));
    EXPECT_EQ(engine_.getRunningScene(), c);
}

TEST_F(Scenes, FadeDrawsTheColourRisingThenFalling) {
    struct Quads : Renderer {
        std::vector<uint8_t> alphas;
        void drawQuad(const Texture* texture, const QuadVertex (&v)[4]) override {
            // A quad without a texture is the fade's colour cover; v[0] is enough, as the test
            // looks at a single alpha per quad.
            if (texture == nullptr) alphas.push_back(v[0].color.a);
        }
    } renderer;
    engine_.setRenderer(&renderer);
    engine_.setDrawEveryFrame(true);
    engine_.replaceSceneFade(makeScene("next"), 0.5f, Color3B::black());
    step(31);
    // The 30th frame finishes the fade and draws the new scene itself, so only 29 of the 31 frames
    // have a cover.
    ASSERT_EQ(renderer.alphas.size(), 29u) << "one colour quad per frame while the fade runs";
    EXPECT_LT(renderer.alphas.front(), 30);
    // The rise takes 15 frames: after 14 the alpha is 255 * 14 / 15 = 238, and the 15th reaches
    // 255.
    EXPECT_EQ(renderer.alphas[13], 238);
    EXPECT_EQ(renderer.alphas[14], 255) << "full colour at the switch";
    EXPECT_LT(renderer.alphas.back(), 30);
    // The renderer is a local and goes before the engine does, so the engine must let go of it
    // here.
    engine_.setRenderer(nullptr);
}

// The parts are set up as hook, timer, action, input and work, an order unlike the expected one,
// so the result cannot come from the order of registration.
TEST_F(Scenes, FrameRunsWorkThenInputThenActionsHooksAndTimers) {
    std::vector<std::string> order;
    Node* node = Node::create();
    scene_->addChild(node);
    struct Hooked : Node {
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("hook"); }
    };
    auto* hooked = create<Hooked>();
    hooked->order = &order;
    scene_->addChild(hooked);
    hooked->scheduleUpdate();
    // An interval of 0 fires on every frame.
    node->schedule([&](float) { order.push_back("timer"); }, 0.0f, "t");
    node->runAction(CallBack::create([&] { order.push_back("action"); }));
    TouchListener* l = TouchListener::create();
    l->onBegan = [&](Touch&) {
        order.push_back("input");
        return false;
    };
    engine_.input().addTouchListener(l, node);
    engine_.input().queue(InputDispatcher::EventKind::Began, 1, Vec2());
    engine_.postToMainThread([&] { order.push_back("work"); });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"work", "input", "action", "hook", "timer"}));
}

TEST_F(Scenes, StoppedLoopDeliversWorkButAdvancesNoTime) {
    int ticks = 0, work = 0;
    scene_->schedule([&](float) { ++ticks; }, 0.0f, "t");
    step(2);
    engine_.stopLoop();
    // Stopping twice is on purpose: stops are not counted, and the single startLoop() below must
    // be enough to resume.
    engine_.stopLoop();
    engine_.postToMainThread([&] { ++work; });
    step(5);
    // Two ticks from before the stop and none from the five stopped frames, while the posted work
    // ran once.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(work, 1);
    EXPECT_TRUE(engine_.isLoopStopped());
    engine_.startLoop();
    step();
    EXPECT_EQ(ticks, 3);
}

TEST_F(Scenes, WorkPostedFromAnotherThreadRunsOnTheNextFrameInOrder) {
    std::vector<int> seen;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) engine_.postToMainThread([&seen, i] { seen.push_back(i); });
    });
    // Waits for all 100 posts, so that one frame must deliver them all. The list is filled only on
    // the engine's thread, which is why it needs no lock.
    poster.join();
    step();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST(EngineTrace, SettingsWritesAreTracedWithTheFrameTheyHappenIn) {
    Engine engine(core_test::headlessConfig());
    // Switched on before the first write, or the launch entry would be lost.
    engine.trace().captureInMemory(true);
    engine.settings().setInt("Gun", 120);  // launch: frame 0
    engine.runWithScene(Scene::create());
    // 0.05 s is three frames, so the timer fires in the third step, which is frame 2.
    engine.getRunningScene()->scheduleOnce([&](float) { engine.settings().setString("Ad_Url", "a\"b"); }, 0.05f,
                                           "later");
    engine.stepFrame();
    engine.stepFrame();
    engine.settings().setBool("Sound", false);  // between frames: the next one's
    engine.stepFrame();
    // Sound comes before Ad_Url though both are in frame 2: it was written before that frame's
    // step, the timer's write during it. Numbers and booleans are traced bare, strings in quotes
    // with inner quotes escaped.
    EXPECT_EQ(engine.trace().lines(),
              (std::vector<std::string>{"0 set Gun 120", "2 set Sound false", "2 set Ad_Url \"a\\\"b\""}));
}
