// Every key the game keeps in the settings store, in one place. Numbered keys
// are formatted with two digits and a leading zero ("Hero_Unlock_01").
// All reads use the store's plain getters: a missing key is false, 0 or "".
#pragma once

#include <string>

namespace engine {
class SettingsStore;
}

namespace SettingsKey {

// Sound switches: "Sound" is the one that is read (the sound manager);
// "BGM" and "Effect" are written on the first run only.
constexpr const char* Sound = "Sound";
constexpr const char* BGM = "BGM";
constexpr const char* Effect = "Effect";

// Coin balance, best score and the hero chosen for the next round.
constexpr const char* Gun = "Gun";
constexpr const char* Hi_Score_1 = "Hi_Score_1";
constexpr const char* Hero_Select = "Hero_Select";

// Ids of the advertising networks, empty while a network is not used.
constexpr const char* Ad_SuperSonic = "Ad_SuperSonic";
constexpr const char* Ad_Native_X = "Ad_Native_X";
constexpr const char* Ad_Appodeal = "Ad_Appodeal";
constexpr const char* Ad_Tapjoy = "Ad_Tapjoy";
constexpr const char* Ad_Admob = "Ad_Admob";
constexpr const char* Ad_Corvane = "Ad_Corvane";
constexpr const char* Ad_Quillet = "Ad_Quillet";
constexpr const char* Ad_Vungle = "Ad_Vungle";
constexpr const char* Ad_WhiteCom = "Ad_WhiteCom";
constexpr const char* Ad_TrialPay = "Ad_TrialPay";
// Link the menu's "more games" label opens.
constexpr const char* Ad_Url = "Ad_Url";

/// "Setup_Time_%02d": the first-run mark is setupTime(0), "Setup_Time_00".
std::string setupTime(int number);
/// "Hero_Unlock_%02d": whether hero `hero` (0 to 2) is owned.
std::string heroUnlock(int hero);

/// Whether `key` is one of the keys above (a numbered one with its two
/// digits): what the command line may set.
bool isKey(const std::string& key);

/// The hero the next round plays: Hero_Select when it names a hero that is
/// owned (hero 0 always is). Anything else (a hero never bought, a number
/// that names none, a file edited by hand) is the first hero, stored back so
/// the file is mended on its next write.
int selectedHero(engine::SettingsStore& settings);

}  // namespace SettingsKey
