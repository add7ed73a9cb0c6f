// The window back end on SDL's dummy video driver: mouse and keys become
// touches and keys, a game controller's buttons and stick become keys, focus
// changes reach the application, and the window closes the run.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/settings_store.h"
#include "engine/media/media_support.h"
#include "support/virtual_pad.h"

using namespace engine;

namespace {

class WindowTest : public media_test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // No display here: the dummy driver gives a real SDL window without one.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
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
            keys->onReleased = [this](KeyCode k) { released_.push_back(k); };
            Engine::instance()->input().addKeyListener(keys, s);
            return s;
        });
    }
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
    void key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        push(e);
    }
    std::vector<KeyCode> keys_, released_;
};

TEST_F(WindowTest, MouseIsTouchZeroInDesignUnits) {
    mouse(SDL_MOUSEBUTTONDOWN, 10, 500);
    mouse(SDL_MOUSEBUTTONUP, 12, 502);
    runtime().step();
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

TEST_F(WindowTest, KeysArriveAsTheEngineKeysAndTheWindowKeepsItsOwn) {
    const std::vector<std::pair<SDL_Keycode, KeyCode>> table = {
        {SDLK_BACKSPACE, KeyCode::Back},
        {SDLK_RETURN, KeyCode::Enter},
        {SDLK_KP_ENTER, KeyCode::Enter},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_UP, KeyCode::Up},
        {SDLK_w, KeyCode::W},
        {SDLK_a, KeyCode::A},
        {SDLK_d, KeyCode::D},
        {SDLK_m, KeyCode::M},
        {SDLK_p, KeyCode::P},
        {SDLK_LEFT, KeyCode::Left},
        {SDLK_RIGHT, KeyCode::Right},
    };
    std::vector<KeyCode> expected;
    for (const auto& row : table) {
        key(SDL_KEYDOWN, row.first);
        key(SDL_KEYDOWN, row.first, KMOD_NONE, 1);  // a held key's repeats are not presses
        key(SDL_KEYUP, row.first);
        expected.push_back(row.second);
    }
    // The window's own keys and modifiers alone stay out; a key the game has
    // no name for still counts as "any key".
    key(SDL_KEYDOWN, SDLK_F11);
    key(SDL_KEYUP, SDLK_F11);
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYDOWN, SDLK_LALT);
    key(SDL_KEYUP, SDLK_LALT);
    key(SDL_KEYDOWN, SDLK_F5);
    runtime().step();
    EXPECT_EQ(engine().input().lastDevice(), InputDevice::Keys);
    EXPECT_EQ(released_, expected);
    expected.push_back(KeyCode::OtherKey);
    EXPECT_EQ(keys_, expected);
}

// A virtual controller stands for a real one: SDL's game-controller layer
// maps it like any pad, and it is plugged in and out while the game runs.
class ControllerTest : public WindowTest {
protected:
    void TearDown() override {
        pad_.reset();
        WindowTest::TearDown();
    }
    void plugIn() {
        pad_.emplace();
        ASSERT_TRUE(pad_->ok()) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(pad_->device())) << "SDL gives virtual pads a mapping";
        runtime().step();  // the host sees it arrive and opens it
    }
    void button(SDL_GameControllerButton b, bool down) {
        pad_->set(b, down);
        runtime().step();
    }
    void stick(Sint16 x) {
        pad_->setAxis(SDL_CONTROLLER_AXIS_LEFTX, x);
        runtime().step();
    }
    void stickY(Sint16 y) {
        pad_->setAxis(SDL_CONTROLLER_AXIS_LEFTY, y);
        runtime().step();
    }
    std::optional<test_support::VirtualPad> pad_;
};

TEST_F(ControllerTest, ButtonsDPadAndStickArriveAsKeys) {
    plugIn();
    const std::vector<std::pair<SDL_GameControllerButton, KeyCode>> table = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::PadA},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::PadOther},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, KeyCode::PadOther},
    };
    std::vector<KeyCode> expected;
    for (const auto& row : table) {
        button(row.first, true);
        button(row.first, false);
        expected.push_back(row.second);
    }
    EXPECT_EQ(keys_, expected);
    EXPECT_EQ(released_, expected);

    // The stick presses an arrow well past the middle and lets it go only
    // near it, so a stick held at the edge does not chatter.
    keys_.clear();
    released_.clear();
    stick(-8000);
    EXPECT_TRUE(keys_.empty());
    stick(-30000);
    stick(-12000);
    EXPECT_EQ(keys_, std::vector<KeyCode>{KeyCode::Left});
    EXPECT_TRUE(released_.empty());
    stick(30000);
    EXPECT_EQ(keys_, (std::vector<KeyCode>{KeyCode::Left, KeyCode::Right}));
    EXPECT_EQ(released_, std::vector<KeyCode>{KeyCode::Left});
    stick(0);
    EXPECT_EQ(released_, (std::vector<KeyCode>{KeyCode::Left, KeyCode::Right}));

    // Up and down too (SDL's axis grows downwards), and all of it is the pad's.
    keys_.clear();
    stickY(-30000);
    stickY(30000);
    stickY(0);
    EXPECT_EQ(keys_, (std::vector<KeyCode>{KeyCode::Up, KeyCode::Down}));
    EXPECT_EQ(engine().input().lastDevice(), InputDevice::Pad);
}

TEST_F(ControllerTest, UnpluggingAPadInUseTellsTheApplicationOnce) {
    plugIn();
    ASSERT_EQ(app_.controllersLost, 0);
    ASSERT_TRUE(pad_->unplug());
    runtime().step();
    runtime().step();
    EXPECT_EQ(app_.controllersLost, 1);
    EXPECT_EQ(app_.background, 0) << "the game runs on: only a round in play stops";
}

TEST_F(ControllerTest, APadPulledOutWhileItsStickIsHeldLetsTheKeyGoAndAnotherCanComeIn) {
    plugIn();
    stick(-30000);
    ASSERT_EQ(keys_, std::vector<KeyCode>{KeyCode::Left});
    ASSERT_TRUE(pad_->unplug());
    runtime().step();
    EXPECT_EQ(released_, std::vector<KeyCode>{KeyCode::Left}) << "no key stays held by a pad that is gone";

    keys_.clear();
    plugIn();
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keys_, std::vector<KeyCode>{KeyCode::PadA});
}

TEST_F(WindowTest, FocusAndMinimisingReachTheApplicationOnce) {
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
    EXPECT_EQ(runtime().run(app_), 0);  // returns instead of running on
    media_test::Picture p = shot();
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 568);
}

}  // namespace
