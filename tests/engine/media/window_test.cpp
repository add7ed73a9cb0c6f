// The window back end on SDL's dummy video driver: mouse and keys become
// touches and the back key, focus changes reach the application, and the
// window closes the run.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/core/input.h"
#include "engine/core/settings_store.h"
#include "media_support.h"

using namespace engine;

namespace {

// Runs the engine with a window instead of headless, feeds it SDL events and records what the
// scene's listeners receive. The helpers just queue events; nothing arrives until the runtime
// steps or runs.
class WindowTest : public media_test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // No display here: the dummy driver gives a real SDL window without one.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The driver variable has to be set before the boot below, because SDL reads it when its
        // video part starts.
        RuntimeOptions o = defaultOptions();
        o.headless = false;
        o.frameSize = Size(320, 568);  // half of 640x1136: one pixel is two design units
        boot(o, [this] {
            Scene* s = Scene::create();
            TouchListener* touch = TouchListener::create();
            touch->onBegan = [this](Touch& t) {
                began_.push_back(t.location);
                ids_.push_back(t.id);
                return true;
            };
            touch->onEnded = [this](Touch& t) { ended_.push_back(t.location); };
            Engine::instance()->input().addTouchListener(touch, s);
            KeyListener* keys = KeyListener::create();
            keys->onPressed = [this](KeyCode k) { keys_.push_back(k); };
            Engine::instance()->input().addKeyListener(keys, s);
            return s;
        });
    }
    // The runtime goes first, while its driver setting is still in place. Clearing the variable
    // then keeps later tests in this process from inheriting it.
    void TearDown() override {
        RuntimeTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        // Marks a real mouse. SDL uses a special id here for mouse events it makes up from
        // touches.
        e.button.which = 0;
        push(e);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    std::vector<Vec2> began_, ended_;
    std::vector<int> ids_;
    std::vector<KeyCode> keys_;
};

TEST_F(WindowTest, MouseIsTouchZeroInDesignUnits) {
    // Window pixels run down from the top and design units run up from the bottom, at two units
    // per pixel. (10, 500) becomes x = 20 and y = 1136 - 1000 = 136.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 500);
    mouse(SDL_MOUSEBUTTONUP, 12, 502);
    runtime().step();
    // Press and release were queued together, and one step must deliver both. The checks are fatal
    // because the lines below index the lists.
    ASSERT_EQ(began_.size(), 1u);
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ids_[0], 0);
    EXPECT_NEAR(began_[0].x, 20, 1);
    EXPECT_NEAR(began_[0].y, 1136 - 1000, 1);
    EXPECT_NEAR(ended_[0].x, 24, 1);
}

TEST_F(WindowTest, EscapeIsTheBackKey) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    runtime().step();
    EXPECT_EQ(keys_, std::vector<KeyCode>{KeyCode::Back});
}

TEST_F(WindowTest, FocusAndMinimisingReachTheApplicationOnce) {
    // Minimising a window can report both events for what is one change to the application, so the
    // pair counts once, and likewise on the way back.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    runtime().step();
    EXPECT_EQ(app_.background, 1);
    EXPECT_EQ(app_.foreground, 0);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime().step();
    EXPECT_EQ(app_.foreground, 1);
}

TEST_F(WindowTest, InTheBackgroundItWaitsForEventsAndRunsNothing) {
    runtime().step();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    runtime().step();
    ASSERT_EQ(app_.background, 1);
    const uint64_t frame = engine().getFrameIndex();
    const std::clock_t cpu = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) runtime().step();  // each waits for an event, up to a quarter second
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double used = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    EXPECT_EQ(engine().getFrameIndex(), frame) << "no step in the background";
    EXPECT_LT(used, 0.25 * waited) << "waiting, not spinning";

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime().step();
    EXPECT_EQ(app_.foreground, 1);
    EXPECT_EQ(engine().getFrameIndex(), frame + 1) << "back with one step: the time away is not owed";
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    // No frame limit is set, so the queued quit event is what ends the loop.
    EXPECT_EQ(runtime().run(app_), 0);  // returns instead of running on
    media_test::Picture p = shot();
    // The runtime can still draw after the loop has ended, and the picture has the frame's 320x568
    // pixels, not the design size.
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 568);
}

}  // namespace
