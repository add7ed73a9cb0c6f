// The settings writer on real files: the newest snapshot wins, nothing
// waits lost at the end, links are not followed, failures are reported.
#include "engine/core/settings_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core_support.h"
#include "engine/core/log.h"
#include "support/files.h"

using namespace engine;
using core_test::TempDir;

namespace {

TEST(SettingsWriter, TheNewestSnapshotIsWhatTheFileHolds) {
    TempDir dir;
    const std::string path = dir.file("settings.xml");
    SettingsWriter writer(path);
    std::string buffer;
    for (int i = 0; i < 200; ++i) {
        buffer = "<r v=\"" + std::to_string(i) + "\"/>";
        writer.submit(buffer);
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(test_support::readFile(path), "<r v=\"199\"/>");
    EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0);  // nothing left beside it
}

// After a write the thread takes the next snapshot without being woken:
// it must still reach the disk with nobody waiting for it.
TEST(SettingsWriter, ASnapshotHandedOverAfterAWriteReachesTheDiskUnasked) {
    TempDir dir;
    const std::string path = dir.file("settings.xml");
    SettingsWriter writer(path);
    writer.prepare();
    std::string first = "first";
    writer.submit(first);
    ASSERT_TRUE(writer.flush());
    std::string second = "second";
    writer.submit(second);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (test_support::readFile(path) != "second" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(test_support::readFile(path), "second");
}

TEST(SettingsWriter, WhatIsStillWaitingAtTheEndIsWritten) {
    TempDir dir;
    const std::string path = dir.file("settings.xml");
    {
        SettingsWriter writer(path);
        std::string first = "old";
        writer.submit(first);
        std::string last = "new";
        writer.submit(last);
    }
    EXPECT_EQ(test_support::readFile(path), "new");
}

TEST(SettingsWriter, ALinkWhereTheTemporaryGoesIsReplacedNotFollowed) {
    TempDir dir;
    const std::string path = dir.file("settings.xml");
    const std::string victim = dir.file("victim");
    std::ofstream(victim) << "keep";
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
    SettingsWriter writer(path);
    std::string text = "stored";
    writer.submit(text);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(test_support::readFile(path), "stored");
    EXPECT_EQ(test_support::readFile(victim), "keep");
}

TEST(SettingsWriter, AMissingFolderIsMadeAndOneThatCannotBeFailsWithoutHarm) {
    setLogThreshold(LogLevel::Error);
    TempDir dir;
    SettingsWriter made(dir.file("new/settings.xml"));
    EXPECT_TRUE(made.writeNow("kept"));
    EXPECT_EQ(test_support::readFile(dir.file("new/settings.xml")), "kept");

    std::ofstream(dir.file("plain")) << "a file where the folder would go";
    SettingsWriter writer(dir.file("plain/settings.xml"));
    std::string text = "lost";
    writer.submit(text);
    EXPECT_FALSE(writer.flush());
    // A later write to the same place fails the same way; nothing crashes.
    writer.submit(text);
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.writeNow("lost"));
}

}  // namespace
