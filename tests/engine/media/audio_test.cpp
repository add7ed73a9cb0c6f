// Sound ids and states on SDL's dummy driver, with sounds written at test
// time: a short effect that decodes whole and a long track that streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/media/audio_sdl.h"
#include "media_support.h"

using namespace engine;

namespace {

// A mono 8-bit WAV of a sine tone.
void writeWav(const std::string& path, double seconds, int rate) {
    // One byte per sample, so this count is also the data size in bytes. The fraction is dropped:
    // 0.05 s at 22050 gives 1102.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM; the next 1 is the channel count.
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    // Bytes per second. With one channel of one byte it equals the sample rate, and the block size
    // below is 1.
    u32(static_cast<uint32_t>(rate));
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        // 8-bit WAV samples are unsigned with silence at 128, so the tone swings between 68 and
        // 188 and cannot wrap.
        out.put(static_cast<char>(128 + 60 * std::sin(i * 2 * M_PI * 440 / rate)));
    }
}

class AudioTest : public media_test::RuntimeTest {
protected:
    // The files are written before boot(), and each test gets its own set.
    void SetUp() override {
        RuntimeTest::SetUp();
        shortSound_ = out_.file("short.wav");
        longSound_ = out_.file("long.wav");
        otherLong_ = out_.file("long2.wav");
        writeWav(shortSound_, 0.05, 22050);
        writeWav(longSound_, 6.0, 8000);
        writeWav(otherLong_, 7.0, 8000);
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before anything opens it.
        std::ofstream(out_.file("broken.wav")) << "not a sound";
        boot();
        // Null if the runtime holds another audio class; the assertion then ends the test before
        // its body uses the pointer.
        audio_ = dynamic_cast<SdlAudio*>(engine().audio());
        ASSERT_NE(audio_, nullptr);
        ASSERT_TRUE(audio_->isOpen());
    }
    SdlAudio* audio_ = nullptr;
    std::string shortSound_, longSound_, otherLong_;
};

TEST_F(AudioTest, HeadlessRunsUseTheDummyDriver) {
    EXPECT_EQ(audio_->driverName(), "dummy");
}

TEST_F(AudioTest, IdsStartAtZeroAndNeverRepeat) {
    EXPECT_EQ(audio_->play(shortSound_, false, 1), 0);
    EXPECT_EQ(audio_->play(shortSound_, true, 1), 1);
    audio_->stop(1);
    EXPECT_EQ(audio_->play(longSound_, false, 1), 2);
    audio_->stopAll();
    EXPECT_EQ(audio_->play(shortSound_, false, 1), 3);
    EXPECT_EQ(audio_->play(out_.file("broken.wav"), false, 1), -1);
    EXPECT_EQ(audio_->play(out_.file("missing.wav"), false, 1), -1);
    EXPECT_EQ(audio_->play(shortSound_, false, 1), 4);  // failures use up no id
}

TEST_F(AudioTest, LongFilesStreamAndShortOnesDecode) {
    // Preloading settles how each file is held without playing it.
    audio_->preload(shortSound_);
    audio_->preload(longSound_);
    EXPECT_FALSE(audio_->isStreamed(shortSound_));
    EXPECT_TRUE(audio_->isStreamed(longSound_));
    // One stream at a time: a second track ends the first.
    int first = audio_->play(longSound_, true, 0.5f);
    int second = audio_->play(otherLong_, true, 0.5f);
    EXPECT_EQ(audio_->getState(first), AudioState::Unknown);
    EXPECT_EQ(audio_->getState(second), AudioState::Playing);
}

TEST_F(AudioTest, StatesFollowPauseResumeStopAndTheEnd) {
    for (const std::string* path : {&shortSound_, &longSound_}) {
        SCOPED_TRACE(*path);
        int id = audio_->play(*path, true, 1);
        ASSERT_GE(id, 0);
        EXPECT_EQ(audio_->getState(id), AudioState::Playing);
        audio_->pause(id);
        EXPECT_EQ(audio_->getState(id), AudioState::Paused);
        audio_->resume(id);
        EXPECT_EQ(audio_->getState(id), AudioState::Playing);
        audio_->pauseAll();
        EXPECT_EQ(audio_->getState(id), AudioState::Paused);
        audio_->resumeAll();
        EXPECT_EQ(audio_->getState(id), AudioState::Playing);
        audio_->stop(id);
        EXPECT_EQ(audio_->getState(id), AudioState::Unknown);
        // A stale id is harmless.
        audio_->stop(id);
        audio_->pause(id);
        audio_->resume(id);
        audio_->setVolume(id, 0.5f);
        EXPECT_EQ(audio_->getState(id), AudioState::Unknown);
    }
    // A short effect that is not looped ends by itself.
    int once = audio_->play(shortSound_, false, 1);
    for (int i = 0; i < 200 && audio_->getState(once) != AudioState::Unknown; ++i) SDL_Delay(10);
    EXPECT_EQ(audio_->getState(once), AudioState::Unknown);
    // Its channel is used again; the old id stays ended.
    int next = audio_->play(shortSound_, true, 1);
    EXPECT_EQ(audio_->getState(once), AudioState::Unknown);
    EXPECT_EQ(audio_->getState(next), AudioState::Playing);
    // The ended id reaches nothing on the channel's new sound.
    audio_->setVolume(once, 0.0f);
    audio_->pause(once);
    audio_->stop(once);
    EXPECT_EQ(audio_->getState(next), AudioState::Playing);
    EXPECT_FLOAT_EQ(audio_->getVolume(next), 1.0f);
}

TEST_F(AudioTest, VolumeIsKeptPerIdWithinRange) {
    int effect = audio_->play(shortSound_, true, 0.25f);
    int track = audio_->play(longSound_, true, 0.75f);
    EXPECT_FLOAT_EQ(audio_->getVolume(effect), 0.25f);
    EXPECT_FLOAT_EQ(audio_->getVolume(track), 0.75f);
    // Volumes are clamped to 0..1: 2.0 reads back as 1 and -1.0 as 0.
    audio_->setVolume(effect, 2.0f);
    audio_->setVolume(track, -1.0f);
    EXPECT_FLOAT_EQ(audio_->getVolume(effect), 1.0f);
    EXPECT_FLOAT_EQ(audio_->getVolume(track), 0.0f);
    audio_->stop(effect);
    // An ended id reads as 0, not as the last volume it had.
    EXPECT_FLOAT_EQ(audio_->getVolume(effect), 0.0f);
}

// The browser fetches the long tracks behind the first screens: a track
// asked for before its file is there holds the music slot silently, under
// its id, and starts when the file lands; a missing effect stays silent.
TEST_F(AudioTest, ATrackAskedForBeforeItsFileLandsStartsWhenItDoes) {
    const std::string late = out_.file("late.wav");
    audio_->preload(late);  // absent at preload: not remembered as broken
    EXPECT_EQ(audio_->play(late, false, 1), -1);
    const int id = audio_->play(late, true, 0.5f);
    ASSERT_GE(id, 0);
    EXPECT_EQ(audio_->getState(id), AudioState::Playing);
    EXPECT_FLOAT_EQ(audio_->getVolume(id), 0.5f);
    audio_->pauseAll();
    EXPECT_EQ(audio_->getState(id), AudioState::Paused);
    audio_->contentArrived(late);  // not there yet: nothing changes
    EXPECT_EQ(audio_->getState(id), AudioState::Paused);

    writeWav(late, 6.0, 8000);
    audio_->contentArrived(out_.file("other.wav"));
    EXPECT_FALSE(audio_->isStreamed(late));
    audio_->contentArrived(late);
    EXPECT_TRUE(audio_->isStreamed(late));
    EXPECT_EQ(audio_->getState(id), AudioState::Paused);  // paused it was, paused it starts
    audio_->resumeAll();
    EXPECT_EQ(audio_->getState(id), AudioState::Playing);
    EXPECT_FLOAT_EQ(audio_->getVolume(id), 0.5f);
    audio_->stop(id);
    EXPECT_EQ(audio_->getState(id), AudioState::Unknown);
}

TEST_F(AudioTest, AWaitingTrackStoppedOrReplacedNeverStartsLater) {
    const std::string late = out_.file("late.wav");
    const std::string later = out_.file("later.wav");
    const int first = audio_->play(late, true, 1);
    audio_->stop(first);
    const int second = audio_->play(later, true, 1);
    const int third = audio_->play(longSound_, true, 1);  // a track that is there takes the slot
    EXPECT_EQ(audio_->getState(second), AudioState::Unknown);
    writeWav(late, 6.0, 8000);
    writeWav(later, 6.0, 8000);
    audio_->contentArrived(late);
    audio_->contentArrived(later);
    EXPECT_EQ(audio_->getState(first), AudioState::Unknown);
    EXPECT_EQ(audio_->getState(second), AudioState::Unknown);
    EXPECT_EQ(audio_->getState(third), AudioState::Playing);
    EXPECT_EQ(audio_->play(out_.file("broken.wav"), true, 1), -1);  // there but broken: no wait
}

TEST(AudioDeviceTest, WithoutADeviceTheDummyDriverTakesOver) {
    setLogThreshold(LogLevel::Error);
    // With no fixture, the test starts SDL itself. The 0 starts no subsystem, which leaves opening
    // audio to SdlAudio.
    ASSERT_EQ(SDL_Init(0), 0);
    {
        // The inner block destroys the audio object before SDL_Quit, while SDL is still up.
        SdlAudio audio(false, "/");
        EXPECT_TRUE(audio.isOpen());
        // Whichever driver opened, a sound plays and reports its state.
        media_test::TempDir dir;
        writeWav(dir.file("a.wav"), 0.5, 8000);
        int id = audio.play(dir.file("a.wav"), true, 1);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(audio.getState(id), AudioState::Playing);
    }
    SDL_Quit();
}

TEST(AudioDeviceTest, TheDeviceOpensWhenAskedOrAtTheFirstCallNeverBefore) {
    setLogThreshold(LogLevel::Error);
    ASSERT_EQ(SDL_Init(0), 0);
    media_test::TempDir dir;
    writeWav(dir.file("a.wav"), 0.5, 8000);
    {
        SdlAudio unused(true, "/");
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // made, not opened: nothing to close either
    }
    {
        SdlAudio asked(true, "/");
        asked.open();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(asked.play(dir.file("a.wav"), true, 1), 0);
        EXPECT_TRUE(asked.isOpen());
        EXPECT_EQ(asked.driverName(), "dummy");
    }
    {
        SdlAudio used(true, "/");
        int id = used.play(dir.file("a.wav"), true, 1);
        EXPECT_EQ(used.getState(id), AudioState::Playing);
    }
    SDL_Quit();
}

}  // namespace
