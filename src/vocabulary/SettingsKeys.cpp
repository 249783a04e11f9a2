// The per-level settings keys, built from the level's number.

#include "vocabulary/SettingsKeys.h"

namespace coopdash::settings {

std::string levelLockKey(int level) {
    return "isLevel" + std::to_string(level) + "Lock";
}

std::string bestFramesKey(int level) {
    return "level" + std::to_string(level) + "BestFrames";
}

std::string starsKey(int level) {
    return "level" + std::to_string(level) + "Stars";
}

} // namespace coopdash::settings
