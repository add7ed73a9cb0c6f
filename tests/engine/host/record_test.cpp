// --record: what a player does in a window (SDL's dummy driver here, with
// events pushed as SDL delivers them) becomes an input script, and that
// script replayed headless gives the same trace on the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/input.h"
#include "engine/core/settings_store.h"
#include "engine/host/input_script.h"
#include "engine/host/recorder.h"
#include "engine/media/media_support.h"
#include "support/virtual_pad.h"

using namespace engine;

namespace {

// Writes every touch, every key and the background as settings, so the
// trace shows each on its frame.
class TracingApp : public media_test::SceneApp {
public:
    TracingApp() {
        makeScene = [] {
            Scene* s = Scene::create();
            TouchListener* touch = TouchListener::create();
            auto put = [](const std::string& what, Touch& t) {
                Engine::instance()->settings().setString(
                    what + std::to_string(t.id),
                    InputRecorder::number(t.location.x) + "," + InputRecorder::number(t.location.y));
            };
            touch->onBegan = [put](Touch& t) {
                put("began", t);
                return true;
            };
            touch->onMoved = [put](Touch& t) { put("moved", t); };
            touch->onEnded = [put](Touch& t) { put("ended", t); };
            Engine::instance()->input().addTouchListener(touch, s);
            KeyListener* keys = KeyListener::create();
            keys->onPressed = [](KeyCode k) { Engine::instance()->settings().setBool(keyName(k), true); };
            keys->onReleased = [](KeyCode k) { Engine::instance()->settings().setBool(keyName(k), false); };
            Engine::instance()->input().addKeyListener(keys, s);
            return s;
        };
    }
    void applicationDidEnterBackground() override { Engine::instance()->settings().setBool("away", true); }
    void applicationWillEnterForeground() override { Engine::instance()->settings().setBool("away", false); }
};

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class RecordTest : public media_test::RuntimeTest {
protected:
    void TearDown() override {
        pad_.reset();
        RuntimeTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }
    void plugInPad() {
        pad_.emplace();
        ASSERT_TRUE(pad_->ok()) << SDL_GetError();
    }
    void padButton(SDL_GameControllerButton b, bool down) { pad_->set(b, down); }
    std::optional<test_support::VirtualPad> pad_;
    RuntimeOptions options(bool headless) {
        RuntimeOptions o = defaultOptions();
        o.headless = headless;
        o.frameSize = Size(320, 568);
        return o;
    }
    std::vector<std::string> traceOf(Runtime& r) { return r.engine().trace().lines(); }

    static void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    static void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        push(e);
    }
    static void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    static void finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 77;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
};

TEST_F(RecordTest, AWindowsInputReplaysHeadlessToTheSameTrace) {
    const std::string script = out_.file("played.txt");
    std::vector<std::string> played;
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RuntimeOptions o = options(false);
        o.recordFile = script;
        o.seed = 99;
        TracingApp app;
        Runtime windowRun(o, media_test::appInfo());
        ASSERT_TRUE(windowRun.launch(app));
        windowRun.engine().trace().captureInMemory(true);
        plugInPad();  // before the first step, which opens it
        windowRun.step(3);
        mouse(SDL_MOUSEBUTTONDOWN, 10, 500);  // a click: down, up on the next frame
        windowRun.step();
        mouse(SDL_MOUSEBUTTONUP, 10, 500);
        windowRun.step(2);
        mouse(SDL_MOUSEBUTTONDOWN, 30, 300);  // a drag, released elsewhere
        windowRun.step();
        mouse(SDL_MOUSEMOTION, 41, 280);
        windowRun.step();
        mouse(SDL_MOUSEBUTTONUP, 55, 250);
        mouse(SDL_MOUSEBUTTONDOWN, 55, 250);  // a click inside one frame
        mouse(SDL_MOUSEBUTTONUP, 55, 250);
        windowRun.step();
        key(SDL_KEYDOWN, SDLK_ESCAPE);  // held for two frames
        windowRun.step(2);
        key(SDL_KEYUP, SDLK_ESCAPE);
        key(SDL_KEYDOWN, SDLK_SPACE);  // pressed and let go in one frame
        key(SDL_KEYUP, SDLK_SPACE);
        windowRun.step();
        window(SDL_WINDOWEVENT_FOCUS_LOST);
        windowRun.step(2);  // no steps away: the frame stands still
        window(SDL_WINDOWEVENT_FOCUS_GAINED);
        windowRun.step();
        finger(SDL_FINGERDOWN, 0.25f, 0.5f);
        windowRun.step();
        finger(SDL_FINGERUP, 0.25f, 0.5f);
        windowRun.step();
        padButton(SDL_CONTROLLER_BUTTON_A, true);
        windowRun.step();
        padButton(SDL_CONTROLLER_BUTTON_A, false);
        windowRun.step();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        EXPECT_EQ(windowRun.run(app), 0);  // the frame that takes the quit is the last
        played = traceOf(windowRun);
    }
    const std::vector<std::string> lines = readLines(script);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(),
              "# recorded by tarvo-media-test; replay with --headless --seed 99 --frame-size 320x568 --input FILE");
    std::vector<std::string> kinds;
    EXPECT_EQ(lines.back(), "# the run ended after 17 frames");
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string frame, kind, more;
        words >> frame >> kind;
        if (kind == "down" || kind == "move" || kind == "up" || kind == "focus") words >> more;
        if (kind == "key") {
            std::string upOrDown, name;
            words >> upOrDown >> name;
            more = upOrDown + " " + name;
        }
        kinds.push_back(frame + " " + kind + (more.empty() ? "" : " " + more));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"3 tap", "6 down 0", "7 move 0", "8 up 0", "8 down 0", "8 up 0",
                                               "9 key down back", "11 key up back", "11 key down space",
                                               "11 key up space", "12 focus lost", "12 focus gained", "13 down 1",
                                               "14 up 1", "15 key down pad-a", "16 key up pad-a"}));

    RuntimeOptions o = options(true);
    o.seed = 99;
    std::string error;
    ASSERT_TRUE(readInputScript(script, o.input, error)) << error;
    TracingApp app;
    Runtime replay(o, media_test::appInfo());
    ASSERT_TRUE(replay.launch(app));
    replay.engine().trace().captureInMemory(true);
    replay.step(17);
    EXPECT_EQ(traceOf(replay), played);
    for (const char* key : {"11 set space true", "11 set space false", "15 set pad-a true", "16 set pad-a false"})
        EXPECT_NE(std::find(played.begin(), played.end(), key), played.end()) << key << " was played";
}

}  // namespace

namespace {

// A recorded coordinate reads back as the very float the window delivered,
// written as plain digits.
TEST(RecordedNumbers, ReadBackExactlyInPlainDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0"},
                 {1000.0f, "1000"},
                 {568.0f, "568"},
                 {0.1f, "0.1"},
                 {479.24997f, "479.24997"},
                 {690.475f, "690.475"},
                 {-3.5f, "-3.5"},
                 {1136.0f / 3.0f, "378.66666"}};
    for (const auto& c : cases) {
        const std::string text = InputRecorder::number(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
}

}  // namespace
