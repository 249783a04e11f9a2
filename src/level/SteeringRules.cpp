// The rules that turn touches and tilts into the chicken's speeds.

#include "level/SteeringRules.h"

#include "platform/Log.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace coopdash {

namespace {
// Speeds in points a second, tilts in units of gravity.
constexpr float kAirLimit = 150;
constexpr float kGroundLimit = 100;
constexpr float kGroundStep = 30;
constexpr double kGroundDeadZone = 0.1;
constexpr double kFacingDeadZone = 0.05;
constexpr float kStandingSpeed = 2;

bool standing(float vy) {
    return vy > -kStandingSpeed && vy < kStandingSpeed;
}
} // namespace

std::optional<float> tiltedVelocityX(float vx, double ax, int sensitivity, bool flying) {
    if (flying) {
        // The limit tests the speed before the tilt is added, so one step may pass it: 140 with ax
        // 0.5 and sensitivity 40 gives 160, after which only a tilt to the left changes it.
        bool withinLimit = vx >= -kAirLimit && vx <= kAirLimit;
        bool tiltsBack = (vx > kAirLimit && ax < 0) || (vx < -kAirLimit && ax > 0);
        if (withinLimit || tiltsBack) {
            return static_cast<float>(vx + ax * sensitivity);
        }
        return std::nullopt;
    }
    // Ground steps are fixed whatever the sensitivity; a speed of 100 still steps to 130, and a
    // tilt against the motion is not limited.
    if (ax < -kGroundDeadZone && vx >= -kGroundLimit) {
        return vx - kGroundStep;
    }
    if (ax > kGroundDeadZone && vx <= kGroundLimit) {
        return vx + kGroundStep;
    }
    return std::nullopt;
}

std::optional<bool> mirroredByTilt(double ax) {
    if (ax > kFacingDeadZone) {
        return true;
    }
    if (ax < -kFacingDeadZone) {
        return false;
    }
    return std::nullopt;
}

ActionState chosenAnimation(engine::Vec2 velocity, float lastVelocityX, float lastVelocityY) {
    // Both frames must be slow, so a single near-zero vertical speed, as at the top of a jump,
    // does not show a ground animation.
    if (!standing(velocity.y) || !standing(lastVelocityY)) {
        return FLY;
    }
    // A steady 50 runs by the second test; a drop from 50 to 0 runs by the first for one frame,
    // then 0 after 0 stands.
    return velocity.x != lastVelocityX || velocity.x != 0 ? RUN : STAY;
}

float wrappedX(float x, float width, float margin) {
    // Strict comparisons keep a wrapped x from wrapping straight back: with width 480 and margin
    // 20, 501 becomes -20, which stays.
    if (x < -margin) {
        return width + margin;
    }
    if (x > width + margin) {
        return -margin;
    }
    return x;
}

bool isResponseInRange(float response) {
    return response >= settings::kResponseMin && response <= settings::kResponseMax;
}

int sensitivityFromResponse(float response) {
    // clamp would pass a NaN through, and converting that to int is undefined, so it is replaced
    // first.
    if (std::isnan(response)) {
        response = settings::kResponseDefault;
    }
    return static_cast<int>(std::clamp(response, settings::kResponseMin, settings::kResponseMax));
}

int sensitivityFromStoredResponse(float response) {
    int sensitivity = sensitivityFromResponse(response);
    if (!isResponseInRange(response)) {
        // snprintf, not a stream: streams cost the browser build their locale machinery.
        char text[160];
        std::snprintf(text, sizeof text, "the stored \"%s\" %g is outside %g..%g; the tilt uses %d",
                      settings::kResponse, static_cast<double>(response),
                      static_cast<double>(settings::kResponseMin),
                      static_cast<double>(settings::kResponseMax), sensitivity);
        engine::Log::warn(text);
    }
    return sensitivity;
}

} // namespace coopdash
