// The sound manager on the engine's real audio (the dummy driver headless):
// one background track at a time, the stored switch, volumes of effects.
#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "game_fixture.h"
#include "sound/SE_Manager.h"

namespace {

// The tests store the sound switch, launch the game and preload the sounds, then play music and
// effects through the static functions of SE_Manager. Results are read from the shared globals for
// the music id, the effect ids and the two volumes, from the engine's audio, and from the trace
// lines written for each start. The switch has to be stored before the launch and the preloading
// for the volumes to follow it.
class ShellSound : public GameFixture {
protected:
    void launchWithSound(bool on) {
        options().setBools.push_back({"Sound", on ? "true" : "false"});
        launchWithScene(nullptr);
        SE_Manager::preloadAllSound();
    }
    engine::Audio& audio() { return *engine().audio(); }
};

TEST_F(ShellSound, OneBackgroundTrackAtATime) {
    launchWithSound(true);
    SE_Manager::play_BG_MainGame();
    int first = id_BG_Music;
    EXPECT_TRUE(SE_Manager::isBackgroundMusicPlaying());
    SE_Manager::play_BG_MainGame();
    SE_Manager::customPlayBackgroundMusic("Sound/bg_snow.mp3", true);
    // Neither the repeated request nor the one for another file replaces the running track, so the
    // id stays and just one start is traced.
    EXPECT_EQ(id_BG_Music, first);
    ASSERT_EQ(traceMatching(" music ").size(), 1u);

    SE_Manager::stopBackgroundMusic();
    EXPECT_FALSE(SE_Manager::isBackgroundMusicPlaying());
    SE_Manager::play_BG_MainGame();
    EXPECT_NE(id_BG_Music, first);
    EXPECT_TRUE(SE_Manager::isBackgroundMusicPlaying());

    // A paused track does not count as playing: a new one starts.
    int second = id_BG_Music;
    SE_Manager::pauseAllSound();
    EXPECT_FALSE(SE_Manager::isBackgroundMusicPlaying());
    SE_Manager::play_BG_MainGame();
    EXPECT_NE(id_BG_Music, second);

    std::vector<std::string> music = traceMatching(" music ");
    ASSERT_EQ(music.size(), 3u);
    for (const std::string& line : music) {
        EXPECT_NE(line.find(" music \"Sound/bg_"), std::string::npos) << line;
        // The line ends with the volume, which is 1 because the switch is on.
        EXPECT_EQ(line.substr(line.size() - 2), " 1") << line;
    }
}

// The parameter is the stored switch, so the same test runs once silent and once audible.
class ShellSoundSwitch : public ShellSound, public ::testing::WithParamInterface<bool> {};

TEST_P(ShellSoundSwitch, TheStoredSwitchSetsVolumesToZeroOrOne) {
    bool on = GetParam();
    float volume = on ? 1.0f : 0.0f;
    launchWithSound(on);
    EXPECT_FLOAT_EQ(vol_BG, volume);
    EXPECT_FLOAT_EQ(vol_Effect, volume);
    // Switched off still plays, silently.
    SE_Manager::playSFX_Jump();
    SE_Manager::play_BG_MainGame();
    ASSERT_EQ(v_Effect.size(), 1u);
    // A muted effect still gets a usable id, so its volume can be raised later while it plays.
    EXPECT_GE(v_Effect[0], 0);
    EXPECT_FLOAT_EQ(audio().getVolume(v_Effect[0]), volume);
    EXPECT_FLOAT_EQ(audio().getVolume(id_BG_Music), volume);
    std::vector<std::string> sounds = traceMatching(" sound ");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].substr(sounds[0].find(' ')), std::string(" sound \"Sound/jump.mp3\" ") + (on ? "1" : "0"));
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, ShellSoundSwitch, ::testing::Bool());

TEST_F(ShellSound, VolumeChangesReachEffectsStillPlaying) {
    launchWithSound(false);
    int looping = SE_Manager::customPlayEffect("Sound/score.mp3", true, true);
    // The last argument decides whether the id is put in v_Effect. Without it, later volume
    // changes cannot find the effect.
    int forgotten = SE_Manager::customPlayEffect("Sound/dead.mp3", true, false);
    SE_Manager::playSFX_Button();
    SE_Manager::playSFX_Dead();
    SE_Manager::playSFX_Score();
    // Five effects were started, but the forgotten one is not listed, which leaves 4.
    ASSERT_EQ(v_Effect.size(), 4u);
    EXPECT_EQ(v_Effect[0], looping);
    step(5);

    SE_Manager::configureVollumn(true);
    EXPECT_FLOAT_EQ(audio().getVolume(looping), 1.0f);
    EXPECT_FLOAT_EQ(audio().getVolume(forgotten), 0.0f);  // not remembered, not changed
    // The first value is for the music and the second for the effects.
    SE_Manager::setVolumn(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(audio().getVolume(looping), 0.5f);
    EXPECT_FLOAT_EQ(vol_BG, 0.0f);

    // Stale ids (finished effects, the initial music id) are harmless.
    SE_Manager::stopBackgroundMusic();
    // Stopped directly in the engine's audio, so its id is still in v_Effect when the next volume
    // change walks the list.
    audio().stop(looping);
    SE_Manager::setVolumn(1.0f, 1.0f);
    step(2);
}

TEST_F(ShellSound, AFullListOfEffectsDropsTheEndedOnesButKeepsThoseStillPlaying) {
    launchWithSound(false);
    int looping = SE_Manager::customPlayEffect("Sound/score.mp3", true, true);
    // Far more effects than can sound at once: once every channel is busy
    // the rest cannot start (id -1), so most of the list is dead ids.
    for (int i = 0; i < 1000; ++i) SE_Manager::playSFX_Jump();
    EXPECT_LT(v_Effect.size(), 1000u);
    EXPECT_EQ(v_Effect.front(), looping);  // the oldest id still playing stays first
    SE_Manager::setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio().getVolume(looping), 0.5f);
    EXPECT_FLOAT_EQ(audio().getVolume(v_Effect.back()), v_Effect.back() >= 0 ? 0.5f : 0.0f);
}

}  // namespace
