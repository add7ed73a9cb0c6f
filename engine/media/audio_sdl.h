// Sound over SDL2_mixer. Files longer than kStreamSeconds stream through the
// mixer's music channel (one at a time: starting another long file stops
// the one playing); shorter ones are decoded once and play as chunks on the
// mixing channels. Without a working device every call is a harmless no-op.
// A voice lives in the slot of the channel it plays on (or the music slot),
// so starting a sound allocates nothing once the file is loaded.
// Main thread only.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/audio.h"

namespace engine {

class SdlAudio : public Audio {
public:
    /// Files at least this long stream rather than decode whole. When a
    /// file's length cannot be told, files of kStreamBytes or more stream.
    static constexpr double kStreamSeconds = 5.0;
    static constexpr long kStreamBytes = 512 * 1024;

    /// Opens nothing yet: the mixer opens on open(), or on the first call
    /// that needs it, whichever comes first. `dummyOnly`
    /// (headless runs) goes straight to SDL's dummy driver; otherwise the
    /// default device is tried first and the dummy driver taken when it
    /// fails to open. Relative paths are read from `contentRoot` (ending
    /// with "/").
    SdlAudio(bool dummyOnly, std::string contentRoot);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Opens the device now, once. Probing a device takes a good part of a
    /// second on some machines, so the runtime does it after the first
    /// picture. It stays on the main thread: SDL's audio start and its event
    /// queue must not race (a second thread doing it hung a headless run).
    void open();
    bool isOpen() const {
        ready();
        return open_;
    }
    /// Which SDL audio driver the mixer runs on ("dummy", "pulseaudio", ...).
    std::string driverName() const;
    /// Whether `path` (once preloaded or played) streams.
    bool isStreamed(const std::string& path) const;

    void preload(const std::string& path) override;
    int play(const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;
    void pause(int id) override;
    void resume(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    float getVolume(int id) const override;
    AudioState getState(int id) const override;

    /// The file `path` has just landed in the content folder. A looping
    /// track started before its file was there holds the music slot
    /// silently, paused or not, under its id; it starts here.
    void contentArrived(const std::string& path);
    /// The track the music slot waits for (empty when none).
    const std::string& awaitedTrack() const { return awaited_; }

private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        bool failed = false;
    };
    /// The last sound started on one channel (or on the music stream).
    struct Voice {
        int id = -1;       // -1: none started since the slot was freed
        int channel = -1;  // -1: the music stream
        float volume = 1.0f;
        bool paused = false;
    };

    void openDevice();
    /// Opens the device unless that has been done.
    void ready() const;
    std::string fullPath(const std::string& path) const;
    Sound* load(const std::string& path);
    /// The music slot for a looping track whose file is not there yet, or
    /// -1 when it is there (and failed to load) or nothing can play.
    int awaitMusic(const std::string& path, float volume);
    /// The voice of `id` while it still plays or is paused, else null.
    const Voice* live(int id) const;
    Voice* live(int id);
    void pauseChannel(int channel);

    const bool dummyOnly_;
    mutable bool openStarted_ = false;
    bool open_ = false;
    std::string contentRoot_;
    std::map<std::string, Sound> sounds_;
    std::vector<Voice> channels_;  // one per mixing channel, made at opening
    Voice music_;
    std::string awaited_;  // the track the music slot waits for, if any
    int nextId_ = 0;
};

}  // namespace engine
