// The window on a real X server (Xvfb) with the software and the OpenGL
// renderers: 60 game steps a second of wall time, --frames counting steps.
// The bounds are loose, so a slow machine passes and only wrong pacing (half
// speed, double speed) fails; without Xvfb the test is skipped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/media/media_support.h"

extern char** environ;

using namespace engine;

namespace {

// An Xvfb of its own on a display number it picks itself.
class VirtualScreen {
public:
    VirtualScreen() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "800x1200x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devnull >= 0) posix_spawn_file_actions_adddup2(&actions, devnull, STDERR_FILENO);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (devnull >= 0) close(devnull);
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&p, 1, 5000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualScreen() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    /// Empty when no server could be started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class WindowPacing : public media_test::RuntimeTest, public ::testing::WithParamInterface<const char*> {
protected:
    // One server for the suite; it outlives every window of it.
    static void SetUpTestSuite() { screen_ = new VirtualScreen(); }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
    static VirtualScreen* screen_;
};
VirtualScreen* WindowPacing::screen_ = nullptr;

// The renderer the window got: SDL numbers the windows of a run from 1.
std::string rendererName() {
    for (Uint32 id = 1; id < 16; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
        SDL_RendererInfo info;
        if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) return info.name;
    }
    return std::string();
}

TEST_P(WindowPacing, SixtyStepsASecond) {
    if (screen_->display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
    setenv("DISPLAY", screen_->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", GetParam(), 1);

    RuntimeOptions o = defaultOptions();
    o.headless = false;
    o.frameSize = Size(180, 320);
    o.frames = 120;
    boot(o);
    const std::string name = rendererName();
    if (name != GetParam()) GTEST_SKIP() << "no " << GetParam() << " renderer here (got \"" << name << "\")";

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runtime().run(app_), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(engine().getFrameIndex(), 120u) << "--frames counts game steps";
    // The first step runs at once, the 120th 119/60 s later.
    const double perSecond = 119.0 / seconds;
    EXPECT_GT(perSecond, 50.0);
    EXPECT_LT(perSecond, 70.0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowPacing, ::testing::Values("software", "opengl"));

}  // namespace
