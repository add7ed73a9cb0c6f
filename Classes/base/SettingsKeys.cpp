#include "base/SettingsKeys.h"

#include <cstdio>

namespace SettingsKey {

namespace {
std::string numbered(const char* prefix, int number) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%02d", prefix, number);
    return buffer;
}
}  // namespace

std::string setupTime(int number) {
    return numbered("Setup_Time_", number);
}
std::string heroUnlock(int hero) {
    return numbered("Hero_Unlock_", hero);
}

}  // namespace SettingsKey
