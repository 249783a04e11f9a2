// Checks of values handed to the physics service before they reach Chipmunk.

#pragma once

#include "platform/Geometry.h"
#include "platform/Misuse.h"

#include <cmath>
#include <string>

// Checks of what callers hand to the physics service before it reaches Chipmunk, whose
// assertions end the process. Each bad value is reported as misuse naming `what`
// (platform/Misuse.h: a strict build stops there; a user build warns once and goes on).
namespace engine::checked {

inline float positive(float value, float fallback, const char* what) {
    if (std::isfinite(value) && value > 0) {
        return value;
    }
    misuse::report(std::string(what) + ": " + std::to_string(value) +
                       " is not finite and > 0; using " + std::to_string(fallback),
                   "Pass a finite value above 0 (docs/engine.md, physics).");
    return fallback;
}

inline float nonNegative(float value, const char* what) {
    if (std::isfinite(value) && value >= 0) {
        return value;
    }
    misuse::report(std::string(what) + ": " + std::to_string(value) +
                       " is not finite and >= 0; using 0",
                   "Pass a finite value of 0 or more (docs/engine.md, physics).");
    return 0;
}

// finite's report, kept out of the callers: bodies are placed and pushed every frame.
[[gnu::noinline, gnu::cold]] inline bool reportNotFinite(Vec2 v, const char* what) {
    misuse::report(std::string(what) + ": (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
                       ") is not finite; ignored",
                   "Check the arithmetic that made the vector (docs/engine.md, physics).");
    return false;
}

// False (with a warning) when v has a part that is not finite.
inline bool finite(Vec2 v, const char* what) {
    return (std::isfinite(v.x) && std::isfinite(v.y)) || reportNotFinite(v, what);
}

} // namespace engine::checked
