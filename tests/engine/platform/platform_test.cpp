// Message boxes over the running scene and the opening of web addresses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/input.h"
#include "engine/media/media_support.h"
#include "engine/media/sprite.h"
#include "engine/platform/platform_desktop.h"

using namespace engine;

namespace {

class PlatformTest : public media_test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        boot([this] {
            Scene* s = Scene::create();
            Sprite* white = Sprite::create("pixel.png");
            white->setAnchorPoint(Vec2(0, 0));
            white->setScaleX(640);
            white->setScaleY(1136);
            s->addChild(white);
            TouchListener* listener = TouchListener::create();
            listener->onBegan = [this](Touch&) {
                ++sceneTouches_;
                return true;
            };
            Engine::instance()->input().addTouchListener(listener, s);
            KeyListener* keys = KeyListener::create();
            keys->onPressed = [this](KeyCode k) { sceneKeys_.push_back(k); };
            keys->onReleased = [this](KeyCode k) { sceneKeys_.push_back(k); };
            Engine::instance()->input().addKeyListener(keys, s);
            return s;
        });
        platform_ = dynamic_cast<DesktopPlatform*>(engine().platform());
        ASSERT_NE(platform_, nullptr);
    }
    // A press at `from`, released at `to` on the next frame.
    void tap(Vec2 from, Vec2 to) {
        engine().input().queue(InputDispatcher::EventKind::Began, 0, from);
        runtime().step();
        engine().input().queue(InputDispatcher::EventKind::Ended, 0, to);
        runtime().step();
    }
    void tap(Vec2 at) { tap(at, at); }
    Vec2 ok() const {
        Rect r = platform_->messageBoxes().okButtonRect();
        return Vec2(r.midX(), r.midY());
    }
    // A key pressed in one frame and let go in the next.
    void key(KeyCode k) {
        engine().input().queue(InputDispatcher::EventKind::KeyPressed, 0, Vec2(), k);
        runtime().step();
        engine().input().queue(InputDispatcher::EventKind::KeyReleased, 0, Vec2(), k);
        runtime().step();
    }
    DesktopPlatform* platform_ = nullptr;
    int sceneTouches_ = 0;
    std::vector<KeyCode> sceneKeys_;
};

TEST_F(PlatformTest, MessageBoxesSwallowTouchesQueueUpAndCloseWithOk) {
    tap(Vec2(100, 100));
    EXPECT_EQ(sceneTouches_, 1);

    platform_->messageBox("No Internet access!\nPlease check your network connection and try again.", "Error");
    platform_->messageBox("Second", "Notice");
    EXPECT_TRUE(platform_->isMessageBoxShown());
    EXPECT_EQ(traceLines("message"),
              (std::vector<std::string>{
                  "2 message \"Error\" \"No Internet access!\\nPlease check your network connection and try again.\"",
                  "2 message \"Notice\" \"Second\""}));

    // Drawn over the scene: the scene darkened around a white panel with a
    // blue OK button.
    media_test::Picture p = shot();
    std::vector<int> corner = p.atDesign(5, 5);
    EXPECT_LT(corner[0], 140);
    EXPECT_GT(corner[0], 60);
    EXPECT_EQ(p.atDesign(ok().x, ok().y + 60), (std::vector<int>{255, 255, 255}));
    std::vector<int> button = p.atDesign(ok().x - 70, ok().y);
    EXPECT_GT(button[2], 200);
    EXPECT_LT(button[0], 80);

    // Taps beside the button, or sliding off it, reach nothing and close nothing.
    tap(Vec2(20, 20));
    tap(ok(), Vec2(20, 20));
    tap(Vec2(20, 20), ok());
    EXPECT_EQ(sceneTouches_, 1);
    EXPECT_EQ(platform_->messageBoxes().front().first, "Error");

    tap(ok());
    EXPECT_TRUE(platform_->isMessageBoxShown());
    EXPECT_EQ(platform_->messageBoxes().front().first, "Notice");
    tap(ok());
    EXPECT_FALSE(platform_->isMessageBoxShown());
    EXPECT_EQ(sceneTouches_, 1);
    tap(Vec2(100, 100));
    EXPECT_EQ(sceneTouches_, 2);
}

TEST_F(PlatformTest, MessageBoxesTakeEveryKeyAndCloseWithEnterOrBack) {
    platform_->messageBox("one", "A");
    platform_->messageBox("two", "B");
    platform_->messageBox("three", "C");
    key(KeyCode::Left);  // taken, closes nothing
    EXPECT_EQ(platform_->messageBoxes().front().first, "A");
    key(KeyCode::Enter);
    EXPECT_EQ(platform_->messageBoxes().front().first, "B");
    // The back key closes the box; its release does not reach the scene
    // behind, which would take it as a back key of its own.
    engine().input().queue(InputDispatcher::EventKind::KeyPressed, 0, Vec2(), KeyCode::Back);
    runtime().step();
    EXPECT_EQ(platform_->messageBoxes().front().first, "C");
    key(KeyCode::PadA);
    EXPECT_FALSE(platform_->isMessageBoxShown());
    engine().input().queue(InputDispatcher::EventKind::KeyReleased, 0, Vec2(), KeyCode::Back);
    runtime().step();
    EXPECT_TRUE(sceneKeys_.empty());
    key(KeyCode::Enter);
    EXPECT_EQ(sceneKeys_, (std::vector<KeyCode>{KeyCode::Enter, KeyCode::Enter})) << "no box: keys pass";
}

TEST_F(PlatformTest, OnlyWebAddressesAreHandedOn) {
    const std::vector<std::string> refused = {"file:///etc/passwd",
                                              "javascript:alert(1)",
                                              "JavaScript://%0aalert(1)",
                                              "ftp://files.example.test/a",
                                              "mailto:someone@example.test",
                                              "data:text/html,<b>hi</b>",
                                              "market://details?id=x",
                                              "",
                                              "http:",
                                              "https://",
                                              "http:/one-slash",
                                              " https://leading.space.test",
                                              "https://with space.test",
                                              "https://new\nline.test",
                                              "-https://dash.test"};
    for (const std::string& url : refused) EXPECT_FALSE(platform_->openUrl(url)) << url;
    EXPECT_TRUE(traceLines("url").empty());
    EXPECT_TRUE(platform_->openUrl("HTTPS://Example.test/Path"));
    EXPECT_TRUE(platform_->openUrl("http://127.0.0.1:8080/"));
    EXPECT_EQ(traceLines("url"),
              (std::vector<std::string>{"0 url \"HTTPS://Example.test/Path\"", "0 url \"http://127.0.0.1:8080/\""}));
}

TEST_F(PlatformTest, ShellCharactersReachTheOpenerLiterally) {
    const std::string record = out_.file("args.txt");
    const std::string opener = out_.file("opener.sh");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << ".tmp'\nmv '" << record
                          << ".tmp' '" << record << "'\n";
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    platform_->setUrlOpener(opener);
    const std::string pwned = out_.file("pwned");
    const std::string url =
        "https://example.test/a?b=1&c=$(touch${IFS}" + pwned + ");`touch${IFS}" + pwned + "`|x>y'\"*&&reboot";
    ASSERT_TRUE(platform_->openUrl(url));
    for (int i = 0; i < 300 && !std::filesystem::exists(record); ++i) SDL_Delay(10);
    std::ifstream in(record);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(pwned));

    platform_->setUrlOpener(out_.file("no-such-opener"));
    EXPECT_FALSE(platform_->openUrl("https://example.test/"));
}

}  // namespace
