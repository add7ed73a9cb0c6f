#include "base/SettingsKeys.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"

namespace SettingsKey {

namespace {
std::string numbered(const char* prefix, int number) {
    return engine::format("%s%02d", prefix, number);
}
}  // namespace

std::string setupTime(int number) {
    return numbered("Setup_Time_", number);
}
std::string heroUnlock(int hero) {
    return numbered("Hero_Unlock_", hero);
}

bool isKey(const std::string& key) {
    for (const char* plain :
         {Sound, BGM, Effect, Gun, Hi_Score_1, Hero_Select, Ad_SuperSonic, Ad_Native_X, Ad_Appodeal, Ad_Tapjoy,
          Ad_Admob, Ad_Corvane, Ad_Quillet, Ad_Vungle, Ad_WhiteCom, Ad_TrialPay, Ad_Url}) {
        if (key == plain) return true;
    }
    for (const std::string prefix : {"Setup_Time_", "Hero_Unlock_"}) {
        if (key.size() == prefix.size() + 2 && key.compare(0, prefix.size(), prefix) == 0 &&
            std::isdigit(static_cast<unsigned char>(key[prefix.size()])) &&
            std::isdigit(static_cast<unsigned char>(key[prefix.size() + 1]))) {
            return true;
        }
    }
    return false;
}

int selectedHero(engine::SettingsStore& settings) {
    constexpr int kHeroCount = 3;
    const int hero = settings.getInt(Hero_Select);
    if (hero == 0 || (hero > 0 && hero < kHeroCount && settings.getBool(heroUnlock(hero)))) return hero;
    settings.setInt(Hero_Select, 0);
    return 0;
}

}  // namespace SettingsKey
