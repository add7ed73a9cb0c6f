// Start-up: the design resolution, the first scene, background and
// foreground; and the executable itself run headless.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/LayerAll.h"
#include "base/SettingsKeys.h"
#include "engine/core/audio.h"
#include "engine/host/input_script.h"
#include "game_fixture.h"
#include "intro/Scene_Intro.h"
#include "sound/SE_Manager.h"
#include "support/files.h"

namespace {

struct FrameCase {
    float w, h;
    float designWidth;
};
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.w << "x" << c.h;
}

class ShellAppFit : public GameFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ShellAppFit, TheDesignHeightIsFixedAndTheWidthFollowsTheFrame) {
    options().frameSize = engine::Size(GetParam().w, GetParam().h);
    launchGame();
    EXPECT_EQ(engine().getWinSize(), engine::Size(GetParam().designWidth, 1136));
}

INSTANTIATE_TEST_SUITE_P(Frames, ShellAppFit,
                         ::testing::Values(FrameCase{640, 1136, 640}, FrameCase{480, 800, 682},
                                           FrameCase{1080, 1920, 639}, FrameCase{1080, 2340, 525},
                                           FrameCase{768, 1024, 852}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                    std::to_string(static_cast<int>(info.param.h));
                         });

using ShellApp = GameFixture;

TEST_F(ShellApp, LaunchRunsTheIntroAtOnce) {
    launchGame();
    EXPECT_STREQ(engine().view().getTitle(), "Tarvo Leap");
    engine::ContextAttributes attributes;
    // Zeroed first, so that the 8, 24 and 8 expected below must have been written by the call and
    // cannot be defaults of the struct.
    attributes.depth = attributes.stencil = attributes.red = 0;
    GameApplication().initContextAttributes(attributes);
    EXPECT_EQ(attributes.red, 8);
    EXPECT_EQ(attributes.alpha, 8);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);

    LayerAll* layer = runningLayerAll();
    ASSERT_NE(dynamic_cast<Scene_Intro*>(layer), nullptr);
    EXPECT_TRUE(layer->isRunning());
    ASSERT_NE(layer->getBackGround(), nullptr);
    EXPECT_EQ(layer->getBackGround()->getColor(), engine::Color3B(238, 243, 250));
    ASSERT_FALSE(traceMatching(" scene ").empty());
    // The leading 0 is the frame number: the intro runs before any step has been made.
    EXPECT_EQ(traceMatching(" scene ")[0], "0 scene Scene_Intro");
    step(10);
    back();  // the intro ignores the back key
    step(2);
    EXPECT_EQ(runningLayerAll(), layer);
}

// A view the platform made before launch keeps its title; the game still
// fixes the design resolution and runs the intro in it.
TEST_F(ShellApp, APlatformViewKeepsItsTitle) {
    struct PlatformViewApp : GameApplication {
        bool applicationDidFinishLaunching() override {
            engine::Engine::instance()->view().setTitle("Platform View");
            return GameApplication::applicationDidFinishLaunching();
        }
    } app;
    engine::Runtime runtime(options(), app.info());
    ASSERT_TRUE(runtime.launch(app));
    EXPECT_STREQ(runtime.engine().view().getTitle(), "Platform View");
    EXPECT_EQ(runtime.engine().getWinSize(), engine::Size(640, 1136));
    EXPECT_NE(dynamic_cast<Scene_Intro*>(runningLayerAll()), nullptr);
}

TEST_F(ShellApp, BackgroundStopsTheLoopAndPausesSoundTwiceWithoutHarm) {
    launchGame();
    SE_Manager::configureVollumn(true);
    SE_Manager::play_BG_MainGame();
    // A copy of the global id, so that the later comparison notices if coming back to the
    // foreground started a new track instead of resuming this one.
    int track = id_BG_Music;
    ASSERT_EQ(engine().audio()->getState(track), engine::AudioState::Playing);

    GameApplication app;
    app.applicationDidEnterBackground();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(engine().isLoopStopped());
    EXPECT_EQ(engine().audio()->getState(track), engine::AudioState::Paused);
    // Taken while the loop is stopped; the final check that the index has grown then shows that
    // the loop really runs again.
    uint64_t frame = engine().getFrameIndex();
    step(3);  // a stopped loop advances no time

    app.applicationWillEnterForeground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(engine().isLoopStopped());
    EXPECT_EQ(engine().audio()->getState(track), engine::AudioState::Playing);
    EXPECT_EQ(id_BG_Music, track);  // the same track goes on
    step(3);
    EXPECT_GT(engine().getFrameIndex(), frame);

    // The runtime's own notifications reach the application the same way.
    runtime().enterBackground();
    EXPECT_TRUE(engine().isLoopStopped());
    EXPECT_EQ(engine().audio()->getState(track), engine::AudioState::Paused);
    runtime().enterForeground();
    EXPECT_FALSE(engine().isLoopStopped());
    EXPECT_EQ(engine().audio()->getState(track), engine::AudioState::Playing);
}

// An input script's focus lines do what a window's focus changes do: the
// intro's timers stand still while the game is away, and the menu's music
// pauses and goes on.
TEST_F(ShellApp, FocusLinesOfAnInputScriptPauseAndResumeTheLoopAndTheSound) {
    std::string error;
    ASSERT_TRUE(engine::parseInputScript("100 focus lost\n400 focus gained\n600 focus lost\n640 focus gained\n",
                                         options().input, error))
        << error;
    launchGame();
    step(100);
    EXPECT_FALSE(engine().isLoopStopped());
    step();
    EXPECT_TRUE(engine().isLoopStopped()) << "from frame 100 on";
    step(299);
    EXPECT_TRUE(engine().isLoopStopped());
    step();
    EXPECT_FALSE(engine().isLoopStopped()) << "from frame 400 on";
    // The intro that ends on frame 179 without a pause ends 300 frames later.
    step(100);
    const std::vector<std::string> menu = traceMatching(" scene Scene_MainMenu");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0], "479 scene Scene_MainMenu");
    const int track = id_BG_Music;
    ASSERT_EQ(engine().audio()->getState(track), engine::AudioState::Playing);
    step(101);
    EXPECT_EQ(engine().audio()->getState(track), engine::AudioState::Paused);
    step(40);
    EXPECT_EQ(engine().audio()->getState(track), engine::AudioState::Playing);
    EXPECT_EQ(id_BG_Music, track);
}

TEST_F(ShellApp, EverySettingsWriteIsTraced) {
    launchWithScene(nullptr);
    // Two steps put the frame counter at 2, the number that opens each expected trace line.
    step(2);
    settings().setInt(SettingsKey::Gun, 120);
    settings().setString(SettingsKey::Ad_Url, "");
    settings().setBool(SettingsKey::heroUnlock(1), true);
    EXPECT_EQ(traceMatching(" set "),
              (std::vector<std::string>{"2 set Gun 120", "2 set Ad_Url \"\"", "2 set Hero_Unlock_01 true"}));
}

TEST_F(ShellApp, TheExecutableShowsTheIntroOnFrameZeroQuietlyAndWritesTheMainLineWhenVerbose) {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::string dir(self, static_cast<size_t>(n));
    dir.erase(dir.rfind('/'));
    std::string exe = dir + "/tarvoleap";
    if (access(exe.c_str(), X_OK) != 0) GTEST_SKIP() << "tarvoleap is not built beside the tests";

    std::string trace = dataDir() + "/t.log";
    std::string err = dataDir() + "/err.log";
    const std::vector<std::string> args = {
        exe,        "--headless",        "--frames", "120", "--trace", trace, "--data-dir", dataDir() + "/data",
        "--assets", options().assetsDir, "--no-java"};
    int status = test_support::runProgram(args, err);
    EXPECT_EQ(status, 0) << test_support::readFile(err);
    std::string lines = test_support::readFile(trace);
    EXPECT_NE(("\n" + lines).find("\n0 scene Scene_Intro\n"), std::string::npos) << lines;
    EXPECT_EQ(test_support::readFile(err), "") << "a normal start says nothing";

    std::vector<std::string> verbose = args;
    verbose.push_back("--verbose");
    EXPECT_EQ(test_support::runProgram(verbose, err), 0) << test_support::readFile(err);
    EXPECT_NE(test_support::readFile(err).find("[main] "), std::string::npos);
}

}  // namespace
