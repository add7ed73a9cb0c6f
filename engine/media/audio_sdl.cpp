#include "engine/media/audio_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Switching the driver by the environment before start does not help: the
// device layer starts fine and only opening the device fails. So the audio
// subsystem is restarted on the dummy driver in code.
bool openDummy() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    bool ok = openMixer();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    return ok;
}

int mixVolume(float v) {
    if (!(v >= 0.0f)) v = 0.0f;  // NaN too
    if (v > 1.0f) v = 1.0f;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

long fileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

}  // namespace

SdlAudio::SdlAudio(bool dummyOnly, std::string contentRoot) : contentRoot_(std::move(contentRoot)) {
    if (dummyOnly) {
        open_ = openDummy();
    } else {
        open_ = openMixer();
        if (!open_) {
            // The one line a player without a sound device sees.
            log(LogLevel::Warning, "audio", "no sound device (%s); the game plays silently", Mix_GetError());
            open_ = openDummy();
        }
    }
    if (!open_) {
        log(LogLevel::Error, "audio", "no audio, not even the dummy driver: %s", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, -1);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& entry : sounds_) {
        if (entry.second.chunk != nullptr) Mix_FreeChunk(entry.second.chunk);
        if (entry.second.music != nullptr) Mix_FreeMusic(entry.second.music);
    }
    sounds_.clear();
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::string SdlAudio::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}

std::string SdlAudio::fullPath(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return contentRoot_ + path;
}

bool SdlAudio::isStreamed(const std::string& path) const {
    auto it = sounds_.find(path);
    return it != sounds_.end() && it->second.music != nullptr;
}

SdlAudio::Sound* SdlAudio::load(const std::string& path) {
    auto it = sounds_.find(path);
    if (it != sounds_.end()) return it->second.failed ? nullptr : &it->second;
    Sound& sound = sounds_[path];
    if (!open_) {
        sound.failed = true;
        return nullptr;
    }
    const std::string full = fullPath(path);
    // Opening as a stream reads only the header, which tells the length.
    Mix_Music* music = Mix_LoadMUS(full.c_str());
    if (music != nullptr) {
        double seconds = Mix_MusicDuration(music);
        bool stream = seconds > 0.0 ? seconds >= kStreamSeconds : fileSize(full) >= kStreamBytes;
        if (stream) {
            sound.music = music;
            return &sound;
        }
        Mix_FreeMusic(music);
    }
    // The file is opened and closed here: the mixer's own opening leaks its
    // handle when the data turns out not to be a sound.
    if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) {
        sound.chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (sound.chunk == nullptr) {
        sound.failed = true;
        logOnce("sound:" + path, LogLevel::Error, "audio", "cannot load \"%s\": %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    return &sound;
}

void SdlAudio::preload(const std::string& path) {
    load(path);
}

int SdlAudio::play(const std::string& path, bool loop, float volume) {
    Sound* sound = load(path);
    if (sound == nullptr) return -1;
    forgetFinished();
    const int id = nextId_;
    Voice voice;
    voice.volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    if (sound->music != nullptr) {
        Mix_VolumeMusic(mixVolume(voice.volume));
        if (Mix_PlayMusic(sound->music, loop ? -1 : 1) != 0) {
            log(LogLevel::Error, "audio", "cannot play \"%s\": %s", path.c_str(), Mix_GetError());
            return -1;
        }
        if (musicOwner_ >= 0) voices_.erase(musicOwner_);
        musicOwner_ = id;
        voice.channel = -1;
    } else {
        int channel = Mix_PlayChannel(-1, sound->chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) {
            logOnce("channels", LogLevel::Warning, "audio", "no free channel for \"%s\"", path.c_str());
            return -1;
        }
        Mix_Volume(channel, mixVolume(voice.volume));
        if (channelOwner_[static_cast<size_t>(channel)] >= 0)
            voices_.erase(channelOwner_[static_cast<size_t>(channel)]);
        channelOwner_[static_cast<size_t>(channel)] = id;
        voice.channel = channel;
    }
    ++nextId_;
    voices_[id] = voice;
    return id;
}

const SdlAudio::Voice* SdlAudio::live(int id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !open_) return nullptr;
    const Voice& v = it->second;
    if (v.channel < 0) return (musicOwner_ == id && Mix_PlayingMusic() != 0) ? &v : nullptr;
    // A channel's owner is the last id started on it; Mix_Playing is true
    // for a paused channel too and false once the chunk has ended.
    return (channelOwner_[static_cast<size_t>(v.channel)] == id && Mix_Playing(v.channel) != 0) ? &v : nullptr;
}

SdlAudio::Voice* SdlAudio::live(int id) {
    return const_cast<Voice*>(static_cast<const SdlAudio*>(this)->live(id));
}

// The mixer marks a channel paused with the tick count, which is 0 in the
// first millisecond after SDL starts and then reads as not paused; a second
// try a millisecond later makes the pause stick.
void SdlAudio::pauseChannel(int channel) {
    Mix_Pause(channel);
    if (Mix_Paused(channel) == 0 && Mix_Playing(channel) != 0) {
        SDL_Delay(1);
        Mix_Pause(channel);
    }
}

void SdlAudio::forgetFinished() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (live(it->first) == nullptr) {
            if (it->second.channel < 0) {
                if (musicOwner_ == it->first) musicOwner_ = -1;
            } else if (channelOwner_[static_cast<size_t>(it->second.channel)] == it->first) {
                channelOwner_[static_cast<size_t>(it->second.channel)] = -1;
            }
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudio::stop(int id) {
    const Voice* v = live(id);
    if (v == nullptr) return;
    if (v->channel < 0) {
        Mix_HaltMusic();
        musicOwner_ = -1;
    } else {
        Mix_HaltChannel(v->channel);
        channelOwner_[static_cast<size_t>(v->channel)] = -1;
    }
    voices_.erase(id);
}

void SdlAudio::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    std::fill(channelOwner_.begin(), channelOwner_.end(), -1);
    musicOwner_ = -1;
    voices_.clear();
}

void SdlAudio::pause(int id) {
    Voice* v = live(id);
    if (v == nullptr) return;
    v->paused = true;
    if (v->channel < 0) {
        Mix_PauseMusic();
    } else {
        pauseChannel(v->channel);
    }
}

void SdlAudio::resume(int id) {
    Voice* v = live(id);
    if (v == nullptr) return;
    v->paused = false;
    if (v->channel < 0) {
        Mix_ResumeMusic();
    } else {
        Mix_Resume(v->channel);
    }
}

void SdlAudio::pauseAll() {
    if (!open_) return;
    forgetFinished();
    for (auto& entry : voices_) {
        entry.second.paused = true;
        if (entry.second.channel >= 0) pauseChannel(entry.second.channel);
    }
    Mix_PauseMusic();
}

void SdlAudio::resumeAll() {
    if (!open_) return;
    for (auto& entry : voices_) entry.second.paused = false;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void SdlAudio::setVolume(int id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end() || live(id) == nullptr) return;
    Voice& v = it->second;
    v.volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    if (v.channel < 0) {
        Mix_VolumeMusic(mixVolume(v.volume));
    } else {
        Mix_Volume(v.channel, mixVolume(v.volume));
    }
}

float SdlAudio::getVolume(int id) const {
    const Voice* v = live(id);
    return v != nullptr ? v->volume : 0.0f;
}

AudioState SdlAudio::getState(int id) const {
    const Voice* v = live(id);
    if (v == nullptr) return AudioState::Unknown;
    return v->paused ? AudioState::Paused : AudioState::Playing;
}

}  // namespace engine
