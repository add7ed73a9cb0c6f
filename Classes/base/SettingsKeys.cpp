#include "base/SettingsKeys.h"

#include "engine/core/log.h"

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

}  // namespace SettingsKey
