// The desktop's own state: the window's remembered place, the first window
// that fits the display, and the data folder's lock.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "engine/host/content_paths.h"
#include "engine/host/instance_lock.h"
#include "engine/host/window_state.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

TEST(WindowSize, TheFirstWindowFitsTheDisplayInTheFramesShape) {
    struct Case {
        Size wanted, usable, expected;
    };
    const std::vector<Case> cases = {
        {{1080, 1920}, {1280, 976}, {549, 976}},  // a tall frame on a short screen: as tall as it fits
        {{360, 640}, {1920, 1032}, {360, 640}},   // never larger than asked
        {{2000, 900}, {1280, 976}, {1280, 576}},  // a wide frame: as wide as it fits
        {{640, 1136}, {0, 0}, {640, 1136}},       // no display answers: as asked
    };
    for (const Case& c : cases) {
        const Size got = fitInside(c.wanted, c.usable);
        EXPECT_EQ(got.width, c.expected.width) << c.wanted.width << "x" << c.wanted.height;
        EXPECT_EQ(got.height, c.expected.height) << c.wanted.width << "x" << c.wanted.height;
    }
    // Without a size of its own: 85% of the usable height, in the design's shape.
    const Size comfortable = comfortableSize(Size(640, 1136), Size(1920, 1032));
    EXPECT_EQ(comfortable.height, 877);
    EXPECT_EQ(comfortable.width, 494);
}

TEST(WindowState, ComesBackAsItWasSavedAndABadFileIsNoState) {
    test_support::TempDir dir;
    const std::string path = dir.path() + "/deep/er/window.json";
    WindowState saved;
    saved.x = -20;
    saved.y = 40;
    saved.width = 500;
    saved.height = 880;
    saved.hasPosition = true;
    saved.fullscreen = true;
    ASSERT_TRUE(saveWindowState(path, saved));
    WindowState read;
    ASSERT_TRUE(loadWindowState(path, read));
    EXPECT_EQ(read.x, -20);
    EXPECT_EQ(read.y, 40);
    EXPECT_EQ(read.width, 500);
    EXPECT_EQ(read.height, 880);
    EXPECT_TRUE(read.hasPosition);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_FALSE(read.maximised);

    for (const char* text : {"", "not json", "[1,2]", R"({"width":0,"height":10})", R"({"width":"5","height":10})",
                             R"({"width":500,"height":99999999999})"}) {
        std::ofstream(path) << text;
        WindowState untouched;
        untouched.width = 7;
        EXPECT_FALSE(loadWindowState(path, untouched)) << text;
        EXPECT_EQ(untouched.width, 7) << text;
    }
    WindowState none;
    EXPECT_FALSE(loadWindowState(dir.path() + "/missing.json", none));
}

TEST(WindowState, LivesInTheConfigFolder) {
    const char* old = getenv("XDG_CONFIG_HOME");
    const std::string kept = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/conf", 1);
    EXPECT_EQ(windowStatePath("game"), "/tmp/conf/game/window.json");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_NE(windowStatePath("game").find("/.config/game/window.json"), std::string::npos);
    if (old != nullptr) {
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// Wherever the game is started from, its data folder (and its window's
// remembered place) is the same: without a
// usable HOME it comes from the user database, never from the working folder.
TEST(DataFolder, NeverDependsOnTheWorkingFolder) {
    std::map<std::string, std::optional<std::string>> kept;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const char* v = getenv(name);
        kept[name] = v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(defaultDataDir("game"), "/home/player/.local/share/game");
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(defaultDataDir("game"), "/tmp/data/game");
    unsetenv("XDG_DATA_HOME");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string fromDatabase = std::string(user->pw_dir) + "/.local/share/game";
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home == nullptr ? "HOME unset" : std::string("HOME=\"") + home + "\"");
        if (home == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME", home, 1);
        }
        EXPECT_EQ(defaultDataDir("game"), fromDatabase);
        EXPECT_EQ(windowStatePath("game"), std::string(user->pw_dir) + "/.config/game/window.json");
    }
    for (const auto& [name, value] : kept) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

TEST(InstanceLock, OneHolderAtATimeAndAKilledHolderLetsGo) {
    test_support::TempDir dir;
    const std::string folder = dir.path() + "/data";
    std::string error;
    {
        std::unique_ptr<InstanceLock> first = InstanceLock::acquire(folder, error);
        ASSERT_TRUE(first) << error;
        EXPECT_FALSE(InstanceLock::acquire(folder, error));
        EXPECT_NE(error.find("another copy"), std::string::npos) << error;
    }
    EXPECT_TRUE(InstanceLock::acquire(folder, error)) << "let go with its holder";

    // A holder killed outright never unlocks by itself: the system does.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::string why;
        std::unique_ptr<InstanceLock> held = InstanceLock::acquire(folder, why);
        const char byte = held ? '1' : '0';
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');
    EXPECT_FALSE(InstanceLock::acquire(folder, error));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(InstanceLock::acquire(folder, error)) << error;
    close(ready[0]);
    close(ready[1]);
}

// The lock is the folder's own: no file needs making for it, and removing
// or blocking the lock file lets no second copy in.
TEST(InstanceLock, HoldsWithoutALockFileAndAgainstOneDeleted) {
    const std::pair<const char*, std::function<void(const std::string& folder)>> cases[] = {
        {"the lock file deleted while the first copy runs",
         [](const std::string& folder) { ::unlink((folder + "/" + InstanceLock::kFileName).c_str()); }},
        {"a folder where the lock file would go",
         [](const std::string& folder) {
             ::unlink((folder + "/" + InstanceLock::kFileName).c_str());
             ::mkdir((folder + "/" + InstanceLock::kFileName).c_str(), 0755);
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        test_support::TempDir dir;
        const std::string folder = dir.path() + "/data";
        std::string error;
        std::unique_ptr<InstanceLock> first = InstanceLock::acquire(folder, error);
        ASSERT_TRUE(first) << error;
        change(folder);
        EXPECT_FALSE(InstanceLock::acquire(folder, error));
        EXPECT_NE(error.find("another copy"), std::string::npos) << error;
        first.reset();
        EXPECT_TRUE(InstanceLock::acquire(folder, error)) << error;
    }
}

TEST(InstanceLock, AFolderThatCannotBeMadeSaysWhy) {
    std::string error;
    EXPECT_FALSE(InstanceLock::acquire("/proc/no-such-place/data", error));
    EXPECT_NE(error.find("cannot lock"), std::string::npos) << error;
}

}  // namespace
