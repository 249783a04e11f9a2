#include "vocabulary/SettingsKeys.h"

namespace coopdash::settings {

std::string levelLockKey(int level) {
    return "isLevel" + std::to_string(level) + "Lock";
}

std::string bestFramesKey(int level) {
    return "level" + std::to_string(level) + "BestFrames";
}

} // namespace coopdash::settings
