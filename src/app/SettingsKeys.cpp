/*
 * Builds a level's lock key: level 3 gives isLevel3Lock.
 */
#include "app/SettingsKeys.h"

namespace coopdash::settings {

std::string levelLockKey(int level) {
    return "isLevel" + std::to_string(level) + "Lock";
}

} // namespace coopdash::settings
