#include "sound/SoundSwitch.h"

#include "base/SettingsKeys.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "sound/SE_Manager.h"

bool isSoundOn() {
    engine::Engine* engine = engine::Engine::instance();
    return engine != nullptr && engine->settings().getBool(SettingsKey::Sound);
}

void setSoundOn(bool on) {
    if (engine::Engine* engine = engine::Engine::instance()) engine->settings().setBool(SettingsKey::Sound, on);
    SE_Manager::configureVollumn(on);
}

bool toggleSound() {
    const bool on = !isSoundOn();
    setSoundOn(on);
    return on;
}
