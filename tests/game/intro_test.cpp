// The intro: the first-run defaults, the resource and ad steps, and the
// change to the menu. The whole game is launched as the executable does.
#include <string>
#include <vector>

#include "base/SettingsKeys.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "game_fixture.h"
#include "intro/Scene_Intro.h"
#include "menu/Scene_MainMenu.h"
#include "support/replacement_counter.h"

namespace {

class Intro : public GameFixture {
protected:
    Scene_Intro* intro() {
        engine::Scene* scene = runningScene();
        return scene != nullptr ? dynamic_cast<Scene_Intro*>(scene->getChildByTag(9999)) : nullptr;
    }
    /// The frame of the first trace line containing `text`, or -1.
    long frameOf(const std::string& text) {
        std::vector<std::string> lines = traceMatching(text);
        return lines.empty() ? -1 : std::stol(lines.front());
    }
    /// Steps until the menu is live, at most `limit` frames.
    void stepUntilMenu(int limit = 400) {
        for (int i = 0; i < limit && frameOf("scene Scene_MainMenu") < 0; ++i) step();
    }
};

TEST_F(Intro, FirstLaunchWritesTheFiveDefaultsOnceInOrderBeforeTheSoundsLoad) {
    launchGame();
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(traceMatching(" set ").size(), 0u);
    stepUntilMenu();
    std::vector<std::string> sets = traceMatching(" set ");
    const std::vector<std::string> keys = {"Setup_Time_00", "Sound", "BGM", "Effect", "Hero_Unlock_00"};
    ASSERT_GE(sets.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NE(sets[i].find(" set " + keys[i] + " true"), std::string::npos) << sets[i];
    }
    for (const std::string& key : keys) EXPECT_EQ(traceMatching(" set " + key + " ").size(), 1u) << key;
    // The sound manager read the switch written just before: sound is on.
    EXPECT_FLOAT_EQ(vol_BG, 1.0f);
    EXPECT_FLOAT_EQ(vol_Effect, 1.0f);
    EXPECT_TRUE(settings().getBool(SettingsKey::heroUnlock(0)));
}

TEST_F(Intro, TheFirstRunDefaultsReachTheDiskInOneReplacement) {
    test_support::ReplacementCounter replacements(dataDir() + "/settings.xml");
    ASSERT_TRUE(replacements.ok());
    launchGame();
    stepUntilMenu();
    ASSERT_TRUE(settings().waitUntilWritten());
    EXPECT_EQ(replacements.take(), 1) << "the five defaults, and nothing else, in one file";
    engine::SettingsStore onDisk(dataDir() + "/settings.xml");
    for (const char* key : {"Setup_Time_00", "Sound", "BGM", "Effect", "Hero_Unlock_00"}) {
        EXPECT_TRUE(onDisk.getBool(key)) << key;
    }
}

TEST_F(Intro, LaterLaunchesWriteNoDefaultsAndKeepTheStoredValues) {
    options().setBools = {{"Setup_Time_00", "true"}, {"Sound", "false"}};
    launchGame();
    engine().trace().clearCaptured();  // the command line's own writes
    stepUntilMenu();
    ASSERT_GE(frameOf("scene Scene_MainMenu"), 0);
    for (const char* key : {"Setup_Time_00", "Sound", "BGM", "Effect", "Hero_Unlock_00"}) {
        EXPECT_EQ(traceMatching(std::string(" set ") + key + " ").size(), 0u) << key;
    }
    EXPECT_FALSE(settings().getBool(SettingsKey::Sound));
    EXPECT_FLOAT_EQ(vol_BG, 0.0f);
    EXPECT_FLOAT_EQ(vol_Effect, 0.0f);
}

TEST_F(Intro, TheNineNetworksStartInOrderWithTheirStoredIds) {
    options().setStrings = {{"Ad_SuperSonic", "ss"}, {"Ad_Admob", "ca-app-pub-1"}, {"Ad_TrialPay", "tp"}};
    launchGame();
    stepUntilMenu();
    struct Start {
        const char* classPath;
        const char* method;
        const char* id;
    };
    const std::vector<Start> expected = {
        {"module/SuperSonicAd", "init", "ss"},
        {"module/NativeX", "init", ""},
        {"module/AdmobModule", "initBanner", "ca-app-pub-1"},
        {"module/Appodeal_Ad", "init", ""},
        {"module/TapjoyAd", "init", ""},
        {"module/Quillet", "init", ""},
        {"module/VungleAd", "init", ""},
        {"module/WhiteComAd", "init", ""},
        {"module/TrialPayAd", "init", "tp"},
    };
    std::vector<std::string> starts;
    for (const std::string& line : traceMatching(" java ")) {
        if (line.find("\" \"init\" ") != std::string::npos || line.find("\"initBanner\"") != std::string::npos) {
            starts.push_back(line);
        }
    }
    ASSERT_EQ(starts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string call = std::string("\"") + expected[i].classPath + "\" \"" + expected[i].method + "\"";
        EXPECT_NE(starts[i].find(call), std::string::npos) << starts[i];
        // The id is the call's last field, passed on as stored (empty too).
        const std::string tail = std::string(" \"") + expected[i].id + "\"";
        EXPECT_EQ(starts[i].compare(starts[i].size() - tail.size(), tail.size(), tail), 0) << starts[i];
    }
}

TEST_F(Intro, TheMenuComesAfterBothStepsAndNoEarlierThanTwoAndAHalfSeconds) {
    launchGame();
    const long live = frameOf("scene Scene_Intro");
    ASSERT_GE(live, 0);
    back();  // ignored during the intro
    step();
    EXPECT_NE(intro(), nullptr);

    // Loading step at 0.5 s; the ad step one frame later, the resources a
    // piece a frame from then on, all done before the 2 s after it are up
    // (so the menu comes on a frame fixed by the clock, not by the loading).
    step(35);
    ASSERT_NE(intro(), nullptr);
    EXPECT_GE(intro()->getLoadingDoneCount(), 1);
    int frames = 35;
    while (intro() != nullptr && intro()->getLoadingDoneCount() < 2 && frames < 150) {
        step();
        ++frames;
    }
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(intro()->getLoadingDoneCount(), 2) << "after " << frames << " frames";
    EXPECT_LT(frames, 150);
    EXPECT_NE(engine().spriteFrames()->getSpriteFrameByName("Char_00/Idle_000.png"), nullptr);
    // The menu's background is whole by then too, not left to its first frame.
    EXPECT_NE(engine().textures()->getTextureForKey("Background/mainmenu.png"), nullptr);

    stepUntilMenu();
    const long menu = frameOf("scene Scene_MainMenu");
    ASSERT_GE(menu, 0);
    // 0.5 s + 2.0 s, then the 0.5 s fade.
    EXPECT_GE(menu - live, 150);
    EXPECT_LE(menu - live, 185);
    EXPECT_EQ(traceMatching("scene Scene_MainMenu").size(), 1u);
}

TEST_F(Intro, WithALoadingStepUnfinishedTheIntroWaitsFrameByFrame) {
    launchGame();
    // Let the loading step run, then drop the two queued steps before their
    // action step: the count stays 0.
    Scene_Intro* layer = intro();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 40 && !layer->isScheduled("replaceScene"); ++i) step();
    ASSERT_TRUE(layer->isScheduled("replaceScene"));
    layer->stopAllActions();
    step(200);
    EXPECT_EQ(intro(), layer);
    EXPECT_EQ(layer->getLoadingDoneCount(), 0);
    EXPECT_TRUE(layer->isScheduled("replaceScene2"));
    EXPECT_EQ(frameOf("scene Scene_MainMenu"), -1);
}

}  // namespace
