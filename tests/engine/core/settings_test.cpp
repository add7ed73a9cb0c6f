// The settings store on real files: round trips, damage and crashes.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core_support.h"
#include "engine/core/settings_store.h"

using namespace engine;
using core_test::TempDir;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

class Settings : public ::testing::Test {
protected:
    Settings() { setLogThreshold(LogLevel::Error); }
    TempDir dir;
    std::string path = dir.file("settings.xml");
};

}  // namespace

TEST_F(Settings, ValuesSurviveANewStoreReadingTheSameFile) {
    const std::string tricky = "quote\" amp& lt< tab\t line\nbreak \xC3\xA9";
    {
        SettingsStore store(path);
        EXPECT_TRUE(store.values().empty());
        EXPECT_FALSE(exists(path)) << "nothing is written before the first set";
        store.setInt("Gun", 120);
        store.setInt("Min", INT32_MIN);
        store.setBool("Sound", true);
        store.setString("Ad_Url", "");
        store.setString("Text", tricky);
        store.setInt("Gun", 125);
    }
    SettingsStore again(path);
    EXPECT_EQ(again.getInt("Gun"), 125);
    EXPECT_EQ(again.getInt("Min"), INT32_MIN);
    EXPECT_TRUE(again.getBool("Sound"));
    EXPECT_TRUE(again.contains("Ad_Url"));
    EXPECT_EQ(again.getString("Ad_Url", "fallback"), "");
    EXPECT_EQ(again.getString("Text"), tricky);
    EXPECT_EQ(again.getInt("Missing", 7), 7);
    EXPECT_EQ(again.getInt("Sound", 7), 7) << "a value of another type reads as the fallback";
    EXPECT_EQ(again.values().size(), 5u);

    const std::string xml = slurp(path);
    EXPECT_NE(xml.find("<int key=\"Gun\" value=\"125\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<bool key=\"Sound\" value=\"true\""), std::string::npos) << xml;
    EXPECT_FALSE(exists(path + ".tmp"));
}

TEST_F(Settings, ObserverSeesEverySetAfterItIsStored) {
    SettingsStore store(path);
    std::vector<std::string> seen;
    store.setWriteObserver([&](const std::string& key, const SettingsStore::Value& value) {
        seen.push_back(key + "=" + std::to_string(std::get<int32_t>(value)) + (exists(path) ? " on disk" : ""));
    });
    store.setInt("Gun", 1);
    store.setInt("Gun", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Gun=1 on disk", "Gun=1 on disk"}));
}

TEST_F(Settings, DamagedFileIsKeptAsideAndReadAsEmpty) {
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x01\x02 not xml at all"},
        {"torn in the middle", "<settings><int key=\"Gun\" value=\"12"},
        {"wrong root", "<preferences><int key=\"Gun\" value=\"5\"/></preferences>"},
        {"empty file", ""},
    };
    for (const auto& [what, content] : cases) {
        std::remove((path + ".damaged").c_str());
        spit(path, content);
        SettingsStore store(path);
        EXPECT_TRUE(store.values().empty()) << what;
        EXPECT_EQ(slurp(path + ".damaged"), content) << what;
        store.setInt("Gun", 3);
        EXPECT_EQ(SettingsStore(path).getInt("Gun"), 3) << what << ": the next write makes a good file";
        std::remove(path.c_str());
    }
}

TEST_F(Settings, UnreadableEntriesAreSkippedAndTheRestKept) {
    spit(path,
         "<settings><int key=\"Big\" value=\"99999999999\"/><int key=\"Gun\" value=\"40\"/>"
         "<bool key=\"B\" value=\"maybe\"/><float key=\"F\" value=\"1\"/><int value=\"1\"/>"
         "<string key=\"S\" value=\"ok\"/></settings>");
    SettingsStore store(path);
    EXPECT_EQ(store.values().size(), 2u);
    EXPECT_EQ(store.getInt("Gun"), 40);
    EXPECT_EQ(store.getString("S"), "ok");
    EXPECT_FALSE(exists(path + ".damaged"));
}

TEST_F(Settings, AFailedWriteKeepsTheValueInMemory) {
    spit(dir.file("not-a-folder"), "x");
    SettingsStore store(dir.file("not-a-folder") + "/settings.xml");
    store.setInt("Gun", 9);
    EXPECT_EQ(store.getInt("Gun"), 9);
}

TEST_F(Settings, KillingAWriterAtAnyMomentLeavesTheOldOrTheNewFile) {
    {
        SettingsStore seed(path);
        seed.setInt("Gun", 0);
        seed.setString("Pad", std::string(4096, 'p'));  // a file big enough to be torn
    }
    int32_t last = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore store(path);
            for (int32_t v = store.getInt("Gun") + 1; v < INT32_MAX; ++v) store.setInt("Gun", v);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(1000 + 700 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        SettingsStore after(path);
        ASSERT_FALSE(exists(path + ".damaged")) << "round " << round << ":\n" << slurp(path + ".damaged");
        ASSERT_TRUE(after.contains("Gun")) << "round " << round;
        EXPECT_GE(after.getInt("Gun"), last) << "never older than what an earlier round left";
        EXPECT_EQ(after.getString("Pad").size(), 4096u);
        last = after.getInt("Gun");
    }
    EXPECT_GT(last, 0) << "the writer got some writes done";
}

TEST(SettingsInMemory, AnEmptyPathKeepsValuesWithoutAFile) {
    SettingsStore store("");
    store.setBool("Sound", true);
    EXPECT_TRUE(store.getBool("Sound"));
}
