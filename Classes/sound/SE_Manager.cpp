#include "sound/SE_Manager.h"

#include <algorithm>

#include "base/SettingsKeys.h"
#include "engine/core/audio.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "engine/core/trace.h"

int id_BG_Music = -99999;
float vol_BG = 0.0f;
float vol_Effect = 0.0f;
std::vector<int> v_Effect;

namespace {
engine::Audio* audio() {
    engine::Engine* engine = engine::Engine::instance();
    return engine != nullptr ? engine->audio() : nullptr;
}

void traceStart(const char* kind, const std::string& path, float volume) {
    engine::Engine* engine = engine::Engine::instance();
    // Quoting costs an allocation: only when someone reads the trace.
    if (engine != nullptr && engine->trace().enabled()) {
        engine->trace().write(kind, {engine::Trace::quote(path), engine::Trace::number(volume)});
    }
}

// Room for the effects of many rounds before the list first has to grow.
constexpr size_t kRememberedEffects = 256;

// Entries looked at, each time an effect is remembered, for one that ended.
constexpr size_t kChecksPerEffect = 2;

// Keeps an effect's id for later volume changes. The ids of effects that
// have ended (which a volume change no longer reaches) leave the list a few
// at a time, each new effect looking at two entries (which two turns with
// the ids), so the list stays as long as the number of effects that can
// sound at once and no frame sweeps it whole. Should it fill all the same
// (many long effects), a sweep makes room before it grows.
void rememberEffect(int id) {
    engine::Audio* a = audio();
    if (a != nullptr && !v_Effect.empty()) {
        const size_t from = static_cast<size_t>(static_cast<unsigned>(id)) * kChecksPerEffect;
        for (size_t k = 0; k < kChecksPerEffect && !v_Effect.empty(); ++k) {
            const size_t at = (from + k) % v_Effect.size();
            if (a->getState(v_Effect[at]) == engine::AudioState::Unknown)
                v_Effect.erase(v_Effect.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    if (v_Effect.size() == v_Effect.capacity()) {
        if (a != nullptr) {
            v_Effect.erase(std::remove_if(v_Effect.begin(), v_Effect.end(),
                                          [a](int old) { return a->getState(old) == engine::AudioState::Unknown; }),
                           v_Effect.end());
        }
        if (v_Effect.capacity() < kRememberedEffects) v_Effect.reserve(kRememberedEffects);
    }
    v_Effect.push_back(id);
}

const char* const kTracks[] = {"Sound/bg_bamboo.mp3", "Sound/bg_country.mp3", "Sound/bg_night.mp3", "Sound/bg_sea.mp3",
                               "Sound/bg_snow.mp3"};
// The playSFX methods name these paths again; a path changed in one place only would preload one
// file and play another.
const char* const kEffects[] = {"Sound/button.mp3", "Sound/dead.mp3", "Sound/score.mp3", "Sound/jump.mp3"};
// Indexed by the random draw of play_BG_MainGame.
const char* const kTrackByDraw[] = {"Sound/bg_night.mp3", "Sound/bg_sea.mp3", "Sound/bg_country.mp3",
                                    "Sound/bg_bamboo.mp3", "Sound/bg_snow.mp3"};
}  // namespace

void SE_Manager::preloadAllSound() {
    // The list's room is made with the sounds, not at the first effect.
    if (v_Effect.capacity() < kRememberedEffects) v_Effect.reserve(kRememberedEffects);
    for (const char* track : kTracks) preloadBG(track);
    for (const char* effect : kEffects) preloadEffect(effect);
    bool on = false;
    if (engine::Engine* engine = engine::Engine::instance()) on = engine->settings().getBool(SettingsKey::Sound);
    configureVollumn(on);
}

void SE_Manager::preloadBG(const std::string& path) {
    if (engine::Audio* a = audio()) a->preload(path);
}

void SE_Manager::preloadEffect(const std::string& path) {
    if (engine::Audio* a = audio()) a->preload(path);
}

void SE_Manager::configureVollumn(bool on) {
    if (on) {
        setVolumn(1.0f, 1.0f);
    } else {
        setVolumn(0.0f, 0.0f);
    }
}

void SE_Manager::setVolumn(float musicVolume, float effectVolume) {
    setBackgroundMusicVolume(musicVolume);
    setEffectsVolume(effectVolume);
}

void SE_Manager::setBackgroundMusicVolume(float volume) {
    // Stored before the audio check, because the next track starts at vol_BG even if nothing can
    // be adjusted now.
    vol_BG = volume;
    if (engine::Audio* a = audio()) a->setVolume(id_BG_Music, volume);
}

void SE_Manager::setEffectsVolume(float volume) {
    vol_Effect = volume;
    if (engine::Audio* a = audio()) {
        for (int id : v_Effect) a->setVolume(id, volume);
    }
}

bool SE_Manager::isBackgroundMusicPlaying() {
    engine::Audio* a = audio();
    return a != nullptr && a->getState(id_BG_Music) == engine::AudioState::Playing;
}

void SE_Manager::customPlayBackgroundMusic(const std::string& path, bool loop) {
    if (isBackgroundMusicPlaying()) return;
    // Traced ahead of the audio check, so the attempt is recorded even when the id ends up as -1.
    traceStart("music", path, vol_BG);
    engine::Audio* a = audio();
    id_BG_Music = a != nullptr ? a->play(path, loop, vol_BG) : -1;
}

void SE_Manager::play_BG_MainGame() {
    int draw = engine::Engine::instance()->random().nextInt(0, 4);
    if (draw < 0 || draw > 4) draw = 0;
    // The paths are made once: a track's name is too long for a string to
    // hold in place, and a round starts one every time.
    static const std::string tracks[] = {kTrackByDraw[0], kTrackByDraw[1], kTrackByDraw[2], kTrackByDraw[3],
                                         kTrackByDraw[4]};
    customPlayBackgroundMusic(tracks[draw], true);
}

void SE_Manager::stopBackgroundMusic() {
    // The id is kept after the stop; a new track can start once getState no longer reports Playing
    // for it.
    if (engine::Audio* a = audio()) a->stop(id_BG_Music);
}

int SE_Manager::customPlayEffect(const std::string& path, bool loop, bool remember) {
    traceStart("sound", path, vol_Effect);
    engine::Audio* a = audio();
    int id = a != nullptr ? a->play(path, loop, vol_Effect) : -1;
    if (remember) rememberEffect(id);
    return id;
}

// The paths are made once: a longer one would be a new string every press.
void SE_Manager::playSFX_Button() {
    static const std::string path("Sound/button.mp3");
    customPlayEffect(path, false, true);
}
void SE_Manager::playSFX_Dead() {
    static const std::string path("Sound/dead.mp3");
    customPlayEffect(path, false, true);
}
void SE_Manager::playSFX_Score() {
    static const std::string path("Sound/score.mp3");
    customPlayEffect(path, false, true);
}
void SE_Manager::playSFX_Jump() {
    static const std::string path("Sound/jump.mp3");
    customPlayEffect(path, false, true);
}

void SE_Manager::pauseAllSound() {
    if (engine::Audio* a = audio()) a->pauseAll();
}

void SE_Manager::resumeAllSound() {
    if (engine::Audio* a = audio()) a->resumeAll();
}
