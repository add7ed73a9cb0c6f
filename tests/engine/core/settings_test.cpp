// The settings store on real files: round trips, one replacement per frame,
// files that cannot be read or parsed, size caps, temporaries, and a writer
// killed at random moments.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "core_support.h"
#include "engine/core/files.h"
#include "engine/core/scheduler.h"
#include "engine/core/settings_store.h"
#include "support/files.h"
#include "support/replacement_counter.h"

using namespace engine;
using core_test::TempDir;
using test_support::ReplacementCounter;

namespace {

// Replaces the whole content. The stream closes when the function returns, so a store opened next
// sees the complete text.
void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> damagedCopies(const std::string& path) {
    std::vector<std::string> found = filesStartingWith(path + ".damaged");
    std::sort(found.begin(), found.end());
    return found;
}

class Settings : public ::testing::Test {
protected:
    Settings() { setLogThreshold(LogLevel::Error); }
    TempDir dir;
    // Built from dir, so dir has to stay declared before it: members are initialised in the order
    // of declaration.
    std::string path = dir.file("settings.xml");
};

}  // namespace

TEST_F(Settings, ValuesSurviveANewStoreReadingTheSameFile) {
    const std::string tricky = "quote\" amp& lt< tab\t line\nbreak \xC3\xA9";
    {
        SettingsStore store(path);
        EXPECT_TRUE(store.values().empty());
        store.setInt("Gun", 120);
        store.setInt("Min", INT32_MIN);
        store.setBool("Sound", true);
        store.setString("Ad_Url", "");
        store.setString("Text", tricky);
        store.setInt("Gun", 125);
        EXPECT_EQ(store.getInt("Gun"), 125) << "reads see a set at once";
        EXPECT_FALSE(exists(path)) << "nothing reaches the disk before the flush";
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
    EXPECT_TRUE(filesStartingWith(path + ".tmp").empty());
}

TEST_F(Settings, TheFileKeepsItsFormatBothWays) {
    // A file as earlier versions wrote it loads...
    spit(path,
         "<?xml version=\"1.0\"?>\n<settings>\n  <int key=\"Gun\" value=\"40\" />\n"
         "  <bool key=\"Hero_Unlock_00\" value=\"true\" />\n  <string key=\"Ad_Url\" value=\"a&amp;b\" />\n"
         "</settings>\n");
    {
        SettingsStore store(path);
        EXPECT_EQ(store.getInt("Gun"), 40);
        EXPECT_TRUE(store.getBool("Hero_Unlock_00"));
        EXPECT_EQ(store.getString("Ad_Url"), "a&b");
        store.setInt("Gun", 41);
    }
    // ...and what is written now is byte for byte what they wrote, so they
    // read it too.
    EXPECT_EQ(test_support::readFile(path),
              "<?xml version=\"1.0\"?>\n<settings>\n  <string key=\"Ad_Url\" value=\"a&amp;b\" />\n"
              "  <int key=\"Gun\" value=\"41\" />\n  <bool key=\"Hero_Unlock_00\" value=\"true\" />\n"
              "</settings>\n");
}

// Room made ahead for keys a game stores later changes nothing a reader or
// the file sees, until the key is set: then it is stored like any other,
// a first value equal to the room's placeholder (false) included.
TEST_F(Settings, AReservedKeyIsNothingUntilItIsSet) {
    TempDir plainDir;
    const std::string plainPath = plainDir.file("settings.xml");
    {
        SettingsStore plain(plainPath);
        plain.setInt("Gun", 7);
    }
    {
        SettingsStore store(path);
        store.setInt("Gun", 7);
        store.reserveKey("Hi_Score_1");
        store.reserveKey("Sound");
        store.reserveKey("Gun");  // present: stays as it is
        EXPECT_FALSE(store.contains("Hi_Score_1"));
        EXPECT_EQ(store.getInt("Hi_Score_1", -1), -1);
        EXPECT_EQ(store.getInt("Gun"), 7);
        EXPECT_EQ(store.values().size(), 1u);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(test_support::readFile(path), test_support::readFile(plainPath));

        EXPECT_TRUE(store.setBool("Sound", false));
        EXPECT_TRUE(store.hasUnsavedChanges()) << "a first value is a change, even the placeholder's";
        store.setInt("Hi_Score_1", 0);
    }
    SettingsStore again(path);
    EXPECT_TRUE(again.contains("Sound"));
    EXPECT_FALSE(again.getBool("Sound", true));
    EXPECT_TRUE(again.contains("Hi_Score_1"));
    EXPECT_EQ(again.getInt("Hi_Score_1", -1), 0);
    EXPECT_EQ(again.getInt("Gun"), 7);
}

// The file is written without pugixml's document (which allocates), so it
// is held against what pugixml writes for the same entries: every byte from
// 1 to 255 in keys and values, a NUL inside a value, the extreme integers.
TEST_F(Settings, TheFileIsWhatPugixmlWouldWrite) {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    {
        SettingsStore store(path);
        store.setString("all " + everyByte, everyByte);
        store.setString("cut", std::string("before\0after", 12));
        store.setInt("max", INT32_MAX);
        store.setInt("min", INT32_MIN);
        store.setBool("no", false);
        store.setBool("yes", true);
    }
    const auto add = [&root](const char* kind, const std::string& key, const std::string& value) {
        pugi::xml_node item = root.append_child(kind);
        item.append_attribute("key") = key.c_str();
        item.append_attribute("value") = value.c_str();
    };
    add("string", "all " + everyByte, everyByte);
    add("string", "cut", "before");
    add("int", "max", std::to_string(INT32_MAX));
    add("int", "min", std::to_string(INT32_MIN));
    add("bool", "no", "false");
    add("bool", "yes", "true");
    std::ostringstream expected;
    doc.save(expected, "  ", pugi::format_default, pugi::encoding_utf8);
    EXPECT_EQ(test_support::readFile(path), expected.str());
}

// The threads this process runs now.
static size_t threadCount() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST_F(Settings, AHostWithoutThreadsGetsTheFileWrittenInTheFrame) {
    // The browser's host runs the game on its only thread; the desktop's
    // writes the file beside the game. Both leave the same file.
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "in the background" : "in the frame");
        std::filesystem::remove(path);
        EngineConfig config = core_test::headlessConfig();
        config.settingsPath = path;
        config.settingsInBackground = inBackground;
        // Counted before the engine: its writer may start with it.
        const size_t before = threadCount();
        Engine engine(config);
        engine.settings().setInt("Gun", 120);
        engine.stepFrame();
        EXPECT_EQ(threadCount(), before + (inBackground ? 1 : 0));
        if (inBackground) {
            ASSERT_TRUE(engine.settings().waitUntilWritten());
        }
        EXPECT_EQ(SettingsStore(path).getInt("Gun"), 120) << "on disk at the end of the frame";
    }
}

TEST_F(Settings, AllSetsOfAFrameReachTheDiskAsOneReplacement) {
    ReplacementCounter replacements(path);
    ASSERT_TRUE(replacements.ok());
    EngineConfig config = core_test::headlessConfig();
    config.settingsPath = path;
    std::vector<std::string> observed;
    {
        Engine engine(config);
        SettingsStore& store = engine.settings();
        store.setWriteObserver([&](const std::string& key, const SettingsStore::Value&) { observed.push_back(key); });
        // A purchase: coins taken, the hero granted and chosen, in one frame.
        engine.postToMainThread([&store] {
            store.setInt("Gun", 900);
            store.setBool("Hero_Unlock_03", true);
            EXPECT_EQ(store.getInt("Gun"), 900);
            store.setInt("Hero_Select", 3);
            EXPECT_EQ(store.getInt("Hero_Select"), 3);
        });
        engine.stepFrame();
        EXPECT_TRUE(store.waitUntilWritten());
        EXPECT_EQ(replacements.take(), 1);
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(SettingsStore(path).getInt("Gun"), 900) << "on disk at the end of the frame";

        engine.stepFrame();
        store.setInt("Gun", 900);  // the same value changes nothing
        engine.stepFrame();
        EXPECT_TRUE(store.waitUntilWritten());
        EXPECT_EQ(replacements.take(), 0) << "frames without a change write nothing";

        store.setInt("Gun", 850);  // after the last frame: written at exit
    }
    EXPECT_EQ(replacements.take(), 1);
    EXPECT_EQ(SettingsStore(path).getInt("Gun"), 850);
    EXPECT_EQ(observed, (std::vector<std::string>{"Gun", "Hero_Unlock_03", "Hero_Select", "Gun", "Gun"}))
        << "every set is observed when it is made";
}

TEST_F(Settings, DamagedFileIsKeptAsideAndReadAsEmpty) {
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x01\x02 not xml at all"},
        {"torn in the middle", "<settings><int key=\"Gun\" value=\"12"},
        {"wrong root", "<preferences><int key=\"Gun\" value=\"5\"/></preferences>"},
        {"empty file", ""},
    };
    for (const auto& [what, content] : cases) {
        for (const std::string& old : damagedCopies(path)) std::remove(old.c_str());
        spit(path, content);
        SettingsStore store(path);
        EXPECT_TRUE(store.values().empty()) << what;
        EXPECT_FALSE(store.isMemoryOnly()) << what;
        const std::vector<std::string> copies = damagedCopies(path);
        ASSERT_EQ(copies.size(), 1u) << what;
        EXPECT_EQ(test_support::readFile(copies[0]), content) << what;
        store.setInt("Gun", 3);
        store.flush();
        EXPECT_EQ(SettingsStore(path).getInt("Gun"), 3) << what << ": the next write makes a good file";
        std::remove(path.c_str());
    }
}

TEST_F(Settings, EachDamagedFileGetsANameOfItsOwn) {
    const std::string first = "first damaged copy", second = "<settings><int key=";
    spit(path, first);
    { SettingsStore store(path); }
    spit(path, second);
    { SettingsStore store(path); }
    const std::vector<std::string> copies = damagedCopies(path);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {test_support::readFile(copies[0]), test_support::readFile(copies[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{second, first})) << "the second never overwrites the first";
}

TEST_F(Settings, AFileThatCannotBeReadIsLeftAloneAndTheRunKeepsItsValuesInMemory) {
    const std::string good = "<settings><int key=\"Gun\" value=\"55\"/></settings>";
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;  // false: the row does not apply here
        bool memoryOnly;
        int32_t gunRead;
        bool keptAside;
    };
    const std::string big = "<settings>" + std::string(SettingsStore::kMaxReadBytes, ' ') + "</settings>";
    const std::string longValue = "<settings><int key=\"Gun\" value=\"40\"/><string key=\"Ad_Url\" value=\"" +
                                  std::string(SettingsStore::kMaxValueBytes + 1, 'u') + "\"/></settings>";
    const Case cases[] = {
        {"no permission",
         [&](const std::string& p) {
             spit(p, good);
             // Permissions do not stop root; the row says nothing there.
             return ::chmod(p.c_str(), 0) == 0 && ::geteuid() != 0;
         },
         true, 0, false},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, true, 0, false},
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, true, 0, false},
        {"a link to nothing", [](const std::string& p) { return ::symlink((p + ".gone").c_str(), p.c_str()) == 0; },
         true, 0, false},
        {"a link to a folder",
         [](const std::string& p) {
             return ::mkdir((p + ".d").c_str(), 0755) == 0 && ::symlink((p + ".d").c_str(), p.c_str()) == 0;
         },
         true, 0, false},
        {"over the read cap", [&](const std::string& p) { return spit(p, big), true; }, false, 0, true},
        {"an over-long value from an older version", [&](const std::string& p) { return spit(p, longValue), true; },
         false, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string p = folder.file("settings.xml");
        if (!c.make(p)) continue;
        struct stat before {};
        ASSERT_EQ(::lstat(p.c_str(), &before), 0);

        // The store is made on a thread of its own: a FIFO that blocked it
        // is opened from here for writing, which lets it go.
        std::packaged_task<std::unique_ptr<SettingsStore>()> open([p] { return std::make_unique<SettingsStore>(p); });
        std::future<std::unique_ptr<SettingsStore>> made = open.get_future();
        std::thread opener(std::move(open));
        const bool inTime = made.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        if (!inTime) ::close(::open(p.c_str(), O_WRONLY | O_NONBLOCK));
        opener.join();
        ASSERT_TRUE(inTime) << "opening the store blocked";
        std::unique_ptr<SettingsStore> store = made.get();

        EXPECT_EQ(store->isMemoryOnly(), c.memoryOnly);
        EXPECT_EQ(store->getInt("Gun"), c.gunRead);
        EXPECT_FALSE(store->contains("Ad_Url"));
        EXPECT_EQ(damagedCopies(p).size(), c.keptAside ? 1u : 0u);
        store->setInt("Gun", 77);
        EXPECT_EQ(store->getInt("Gun"), 77) << "the run goes on in memory";
        EXPECT_TRUE(store->flush());
        store.reset();

        struct stat after {};
        if (c.memoryOnly) {
            ASSERT_EQ(::lstat(p.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "left untouched";
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_size, before.st_size);
        } else {
            EXPECT_EQ(SettingsStore(p).getInt("Gun"), 77) << "a good file written afterwards";
        }
        EXPECT_TRUE(filesStartingWith(p + ".tmp").empty());
        ::chmod(p.c_str(), 0644);
    }
}

TEST_F(Settings, OverLongValuesAreRefusedAndTheOldValueStays) {
    SettingsStore store(path);
    store.setString("Ad_Url", "https://example.org/");
    EXPECT_FALSE(store.setString("Ad_Url", std::string(SettingsStore::kMaxValueBytes + 1, 'x')));
    EXPECT_EQ(store.getString("Ad_Url"), "https://example.org/");
    EXPECT_TRUE(store.setString("Long", std::string(SettingsStore::kMaxValueBytes, 'x')));

    // Many long values stop at the file cap; the file stays under it.
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        if (store.setString("Key" + std::to_string(i), std::string(SettingsStore::kMaxValueBytes / 2, '&'))) {
            ++accepted;
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 40);
    EXPECT_TRUE(store.setInt("Gun", 5)) << "a value that does not grow the file is still taken";
    EXPECT_TRUE(store.setString("Key0", "")) << "nor one that shrinks it";
    EXPECT_TRUE(store.setBool("Setup_Time_00", true)) << "a small entry always has room";
    EXPECT_TRUE(store.setString("Ad_Admob", "ca-app-pub-0000"));
    ASSERT_TRUE(store.flush());
    EXPECT_LE(test_support::readFile(path).size(), SettingsStore::kMaxFileBytes);
    EXPECT_EQ(SettingsStore(path).getInt("Gun"), 5);
}

TEST_F(Settings, AFileAnOlderVersionLetGrowPastTheCapStillTakesTheGamesKeys) {
    // Over-long values, as older versions wrote them: over 1 MiB in all,
    // under the read cap.
    std::string text = "<settings>";
    for (int i = 0; i < 20; ++i) {
        text += "<string key=\"Old" + std::to_string(i) + "\" value=\"" +
                std::string(SettingsStore::kMaxValueBytes, 'o') + "\"/>";
    }
    text += "</settings>";
    ASSERT_GT(text.size(), SettingsStore::kMaxFileBytes);
    spit(path, text);
    SettingsStore store(path);
    ASSERT_EQ(store.values().size(), 20u);
    EXPECT_TRUE(store.setBool("Setup_Time_00", true));
    EXPECT_TRUE(store.setInt("Gun", 300));
    EXPECT_TRUE(store.setString("Ad_Url", "https://example.org/more"));
    EXPECT_FALSE(store.setString("Big", std::string(SettingsStore::kMaxValueBytes, 'b'))) << "long ones stay refused";
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(SettingsStore(path).getBool("Setup_Time_00"));
}

TEST_F(Settings, LeftoverTemporariesAreRemovedAndPlantedLinksNeverFollowed) {
    const std::string victim = dir.file("victim.txt");
    spit(victim, "keep me");
    spit(path + ".tmp-a1b2c3", "left by a killed run");
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);  // the name older versions used
    ASSERT_EQ(::mkdir((path + ".tmp-folder").c_str(), 0755), 0);
    spit(path + ".tmpl", "not one of ours");
    {
        SettingsStore store(path);
        EXPECT_FALSE(exists(path + ".tmp-a1b2c3"));
        EXPECT_FALSE(exists(path + ".tmp"));
        EXPECT_TRUE(exists(path + ".tmp-folder")) << "folders are never removed";
        EXPECT_TRUE(exists(path + ".tmpl"));
        // A link planted at the name of the file itself is replaced, not
        // written through.
        ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
        store.setInt("Gun", 1);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(test_support::readFile(victim), "keep me");
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // The temporary helper never opens what is at its name already.
    std::string created;
    const int fd = createExclusiveFile(dir.file("x-"), created);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(created.size(), dir.file("x-").size() + 6);
    struct stat made {};
    ASSERT_EQ(::lstat(created.c_str(), &made), 0);
    EXPECT_TRUE(S_ISREG(made.st_mode));
}

TEST_F(Settings, ASettingsFileThatIsALinkIsWrittenThroughAndStaysALink) {
    TempDir synced;
    const std::string target = synced.file("settings.xml");
    spit(target, "<settings><int key=\"Gun\" value=\"12\"/></settings>");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.isMemoryOnly());
        EXPECT_EQ(store.getInt("Gun"), 12);
        store.setInt("Gun", 40);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(SettingsStore(target).getInt("Gun"), 40) << "the file the link points to holds the new value";
        store.writeInBackground();
        store.setInt("Hi_Score_1", 7);
        store.flush();
        ASSERT_TRUE(store.waitUntilWritten());
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(SettingsStore(target).getInt("Hi_Score_1"), 7);
    EXPECT_EQ(SettingsStore(path).getInt("Gun"), 40);
    EXPECT_TRUE(filesStartingWith(path + ".tmp").empty());
    EXPECT_TRUE(filesStartingWith(target + ".tmp").empty()) << "temporaries go beside the target and are gone";

    // A damaged target is kept aside where it lives; the link is left.
    spit(target, "not xml");
    { SettingsStore store(path); }
    EXPECT_EQ(damagedCopies(target).size(), 1u);
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A folder that takes no new file: the values live in memory, the file (if
// any) is left as it is, and the store says so. Mode 555 binds only a user
// other than root, so under root the rows run in a child that drops to
// "nobody".
TEST_F(Settings, AFolderThatTakesNoNewFileKeepsTheValuesInMemory) {
    const std::string good = "<settings><int key=\"Gun\" value=\"55\"/></settings>";
    const std::pair<const char*, std::function<std::string(TempDir&)>> cases[] = {
        {"a folder of mode 555",
         [&](TempDir& t) {
             const std::string folder = t.file("ro");
             ::mkdir(folder.c_str(), 0755);
             spit(folder + "/settings.xml", good);
             ::chmod(folder.c_str(), 0555);
             ::chmod(t.path().c_str(), 0755);
             return folder + "/settings.xml";
         }},
        {"a folder that cannot be made inside one of mode 555",
         [&](TempDir& t) {
             const std::string folder = t.file("ro");
             ::mkdir(folder.c_str(), 0555);
             ::chmod(t.path().c_str(), 0755);
             return folder + "/data/settings.xml";
         }},
    };
    const bool asRoot = ::geteuid() == 0;
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempDir folder;
        const std::string p = make(folder);
        const std::string before = test_support::readFile(p);
        const pid_t child = asRoot ? ::fork() : 0;
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
            bool ok = true;
            {
                SettingsStore store(p);
                ok = store.isMemoryOnly() && store.cannotWrite() && store.getInt("Gun") == (before.empty() ? 0 : 55);
                store.setInt("Gun", 77);
                ok = ok && store.getInt("Gun") == 77 && store.flush();
            }
            if (asRoot) _exit(ok ? 0 : 1);
            EXPECT_TRUE(ok);
        } else {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(test_support::readFile(p), before) << "left as it was";
        EXPECT_TRUE(filesStartingWith(p + ".tmp").empty());
        ::chmod(folder.file("ro").c_str(), 0755);
    }
}

TEST_F(Settings, AFailedWriteKeepsTheValueInMemoryAndIsTriedAgain) {
    const std::string folder = dir.file("sub");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    SettingsStore store(folder + "/settings.xml");
    // The folder turns into a file after the store opened.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    spit(folder, "x");
    store.setInt("Gun", 9);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("Gun"), 9);
    EXPECT_FALSE(store.flush()) << "still not on disk";

    std::remove(folder.c_str());
    store.setInt("Gun", 10);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(folder + "/settings.xml").getInt("Gun"), 10);
}

// A child process buys and sells heroes, one trade a frame, on the real
// engine; it is killed at random moments. Whatever moment it died at, the
// balance and the owned heroes agree: coins taken if and only if the hero is
// owned.
TEST_F(Settings, KillingATraderAtAnyMomentNeverSplitsATrade) {
    constexpr int32_t kStart = 100000;
    constexpr int32_t kPrice = 250;
    constexpr int kHeroes = 8;
    {
        SettingsStore seed(path);
        seed.setInt("Gun", kStart);
        seed.setString("Pad", std::string(4096, 'p'));  // a file big enough to be torn
    }
    std::mt19937 random(2024);
    int tradesSeen = 0;
    for (int round = 0; round < 120; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            EngineConfig config;
            config.settingsPath = path;
            config.seed = static_cast<uint32_t>(round);
            Engine engine(config);
            SettingsStore& store = engine.settings();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < until) {
                engine.postToMainThread([&store, &engine] {
                    const std::string hero = "Hero_Unlock_0" + std::to_string(engine.random().nextInt(0, kHeroes - 1));
                    const bool owned = store.getBool(hero);
                    store.setInt("Gun", store.getInt("Gun") + (owned ? kPrice : -kPrice));
                    store.setBool(hero, !owned);
                    store.setInt("Trades", store.getInt("Trades") + 1);
                });
                engine.stepFrame();
            }
            ::_exit(0);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 6000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        SettingsStore after(path);
        ASSERT_FALSE(after.isMemoryOnly()) << "round " << round;
        ASSERT_TRUE(damagedCopies(path).empty()) << "round " << round;
        ASSERT_EQ(after.getString("Pad").size(), 4096u) << "round " << round;
        int owned = 0;
        for (int i = 0; i < kHeroes; ++i) owned += after.getBool("Hero_Unlock_0" + std::to_string(i)) ? 1 : 0;
        ASSERT_EQ(after.getInt("Gun"), kStart - kPrice * owned) << "round " << round;
        EXPECT_GE(after.getInt("Trades"), tradesSeen) << "never older than what an earlier round left";
        tradesSeen = after.getInt("Trades");
    }
    EXPECT_GT(tradesSeen, 0) << "the trader got some trades done";
    EXPECT_TRUE(filesStartingWith(path + ".tmp").empty()) << "the last store removed what the kills left";
}

TEST(SettingsInMemory, AnEmptyPathKeepsValuesWithoutAFile) {
    SettingsStore store("");
    store.setBool("Sound", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.getBool("Sound"));
}
