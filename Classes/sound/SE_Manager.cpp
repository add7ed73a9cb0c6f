#include "sound/SE_Manager.h"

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
    if (engine::Engine* engine = engine::Engine::instance()) {
        engine->trace().write(kind, {engine::Trace::quote(path), engine::Trace::number(volume)});
    }
}

const char* const kTracks[] = {"Sound/bg_bamboo.mp3", "Sound/bg_country.mp3", "Sound/bg_night.mp3", "Sound/bg_sea.mp3",
                               "Sound/bg_snow.mp3"};
const char* const kEffects[] = {"Sound/button.mp3", "Sound/dead.mp3", "Sound/score.mp3", "Sound/jump.mp3"};
// Indexed by the random draw of play_BG_MainGame.
const char* const kTrackByDraw[] = {"Sound/bg_night.mp3", "Sound/bg_sea.mp3", "Sound/bg_country.mp3",
                                    "Sound/bg_bamboo.mp3", "Sound/bg_snow.mp3"};
}  // namespace

void SE_Manager::preloadAllSound() {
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
    traceStart("music", path, vol_BG);
    engine::Audio* a = audio();
    id_BG_Music = a != nullptr ? a->play(path, loop, vol_BG) : -1;
}

void SE_Manager::play_BG_MainGame() {
    int draw = engine::Engine::instance()->random().nextInt(0, 4);
    if (draw < 0 || draw > 4) draw = 0;
    customPlayBackgroundMusic(kTrackByDraw[draw], true);
}

void SE_Manager::stopBackgroundMusic() {
    if (engine::Audio* a = audio()) a->stop(id_BG_Music);
}

int SE_Manager::customPlayEffect(const std::string& path, bool loop, bool remember) {
    traceStart("sound", path, vol_Effect);
    engine::Audio* a = audio();
    int id = a != nullptr ? a->play(path, loop, vol_Effect) : -1;
    if (remember) v_Effect.push_back(id);
    return id;
}

void SE_Manager::playSFX_Button() {
    customPlayEffect("Sound/button.mp3", false, true);
}
void SE_Manager::playSFX_Dead() {
    customPlayEffect("Sound/dead.mp3", false, true);
}
void SE_Manager::playSFX_Score() {
    customPlayEffect("Sound/score.mp3", false, true);
}
void SE_Manager::playSFX_Jump() {
    customPlayEffect("Sound/jump.mp3", false, true);
}

void SE_Manager::pauseAllSound() {
    if (engine::Audio* a = audio()) a->pauseAll();
}

void SE_Manager::resumeAllSound() {
    if (engine::Audio* a = audio()) a->resumeAll();
}
