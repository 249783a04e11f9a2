#pragma once

#include "platform/Geometry.h"
#include "platform/Log.h"

#include <cmath>
#include <string>

// Checks of what callers hand to the physics service before it reaches Chipmunk, whose
// assertions end the process. Each bad value is logged as a warning naming `what`.
namespace engine::checked {

inline float positive(float value, float fallback, const char* what) {
    if (std::isfinite(value) && value > 0) {
        return value;
    }
    Log::warn(std::string(what) + ": " + std::to_string(value) + " is not finite and > 0; using " +
              std::to_string(fallback));
    return fallback;
}

inline float nonNegative(float value, const char* what) {
    if (std::isfinite(value) && value >= 0) {
        return value;
    }
    Log::warn(std::string(what) + ": " + std::to_string(value) +
              " is not finite and >= 0; using 0");
    return 0;
}

// False (with a warning) when v has a part that is not finite.
inline bool finite(Vec2 v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) {
        return true;
    }
    Log::warn(std::string(what) + ": (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
              ") is not finite; ignored");
    return false;
}

} // namespace engine::checked
