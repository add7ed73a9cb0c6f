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

SdlAudio::SdlAudio(bool dummyOnly, std::string contentRoot)
    : dummyOnly_(dummyOnly), contentRoot_(std::move(contentRoot)) {}

void SdlAudio::openDevice() {
    if (dummyOnly_) {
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
    channels_.resize(kChannels);
    for (int i = 0; i < kChannels; ++i) channels_[static_cast<size_t>(i)].channel = i;
}

void SdlAudio::open() {
    ready();
}

void SdlAudio::ready() const {
    if (openStarted_) return;
    openStarted_ = true;
    const_cast<SdlAudio*>(this)->openDevice();
}

SdlAudio::~SdlAudio() {
    // A run that never used sound and never asked for it opens nothing.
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
    ready();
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
        logOnce("sound:" + path, LogLevel::Error, "audio", "cannot load \"%s\": %s", full.c_str(), Mix_GetError());
        // A file that is not there yet (the browser fetches the long tracks
        // behind the first screens) is tried again when asked for again.
        if (fileSize(full) < 0) {
            sounds_.erase(path);
            return nullptr;
        }
        sound.failed = true;
        return nullptr;
    }
    return &sound;
}

void SdlAudio::preload(const std::string& path) {
    ready();
    load(path);
}

int SdlAudio::play(const std::string& path, bool loop, float volume) {
    ready();
    Sound* sound = load(path);
    if (sound == nullptr) return loop ? awaitMusic(path, volume) : -1;
    const float level = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    Voice* voice = nullptr;
    if (sound->music != nullptr) {
        awaited_.clear();
        Mix_VolumeMusic(mixVolume(level));
        if (Mix_PlayMusic(sound->music, loop ? -1 : 1) != 0) {
            log(LogLevel::Error, "audio", "cannot play \"%s\": %s", path.c_str(), Mix_GetError());
            return -1;
        }
        voice = &music_;
    } else {
        int channel = Mix_PlayChannel(-1, sound->chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
            logOnce("channels", LogLevel::Warning, "audio", "no free channel for \"%s\"", path.c_str());
            return -1;
        }
        voice = &channels_[static_cast<size_t>(channel)];
    }
    // The slot's earlier sound has ended (its channel was free) or was cut
    // off (the music stream): its id is forgotten with it.
    voice->id = nextId_++;
    voice->volume = level;
    voice->paused = false;
    if (voice->channel >= 0) Mix_Volume(voice->channel, mixVolume(voice->volume));
    return voice->id;
}

int SdlAudio::awaitMusic(const std::string& path, float volume) {
    if (!open_ || fileSize(fullPath(path)) >= 0) return -1;
    Mix_HaltMusic();
    awaited_ = path;
    music_.id = nextId_++;
    music_.volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    music_.paused = false;
    return music_.id;
}

void SdlAudio::contentArrived(const std::string& path) {
    if (awaited_.empty() || path != awaited_ || fileSize(fullPath(path)) < 0) return;
    awaited_.clear();
    Sound* sound = load(path);
    if (music_.id < 0 || sound == nullptr || sound->music == nullptr || Mix_PlayMusic(sound->music, -1) != 0) {
        music_.id = -1;  // the track cannot play after all: its id is gone
        return;
    }
    Mix_VolumeMusic(mixVolume(music_.volume));
    if (music_.paused) Mix_PauseMusic();
}

const SdlAudio::Voice* SdlAudio::live(int id) const {
    if (id < 0 || !open_) return nullptr;
    if (music_.id == id) return Mix_PlayingMusic() != 0 || !awaited_.empty() ? &music_ : nullptr;
    // A channel's voice is the last id started on it; Mix_Playing is true
    // for a paused channel too and false once the chunk has ended.
    for (const Voice& v : channels_) {
        if (v.id == id) return Mix_Playing(v.channel) != 0 ? &v : nullptr;
    }
    return nullptr;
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

void SdlAudio::stop(int id) {
    ready();
    Voice* v = live(id);
    if (v == nullptr) return;
    if (v->channel < 0) {
        Mix_HaltMusic();
        awaited_.clear();
    } else {
        Mix_HaltChannel(v->channel);
    }
    v->id = -1;
}

void SdlAudio::stopAll() {
    ready();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    awaited_.clear();
    for (Voice& v : channels_) v.id = -1;
    music_.id = -1;
}

void SdlAudio::pause(int id) {
    ready();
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
    ready();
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
    ready();
    if (!open_) return;
    for (Voice& v : channels_) {
        if (v.id < 0 || Mix_Playing(v.channel) == 0) continue;
        v.paused = true;
        pauseChannel(v.channel);
    }
    if (music_.id >= 0 && (Mix_PlayingMusic() != 0 || !awaited_.empty())) music_.paused = true;
    Mix_PauseMusic();
}

void SdlAudio::resumeAll() {
    ready();
    if (!open_) return;
    for (Voice& v : channels_) v.paused = false;
    music_.paused = false;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void SdlAudio::setVolume(int id, float volume) {
    ready();
    Voice* v = live(id);
    if (v == nullptr) return;
    v->volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    if (v->channel < 0) {
        Mix_VolumeMusic(mixVolume(v->volume));
    } else {
        Mix_Volume(v->channel, mixVolume(v->volume));
    }
}

float SdlAudio::getVolume(int id) const {
    ready();
    const Voice* v = live(id);
    return v != nullptr ? v->volume : 0.0f;
}

AudioState SdlAudio::getState(int id) const {
    ready();
    const Voice* v = live(id);
    if (v == nullptr) return AudioState::Unknown;
    return v->paused ? AudioState::Paused : AudioState::Playing;
}

}  // namespace engine
