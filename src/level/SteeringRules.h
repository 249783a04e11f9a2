#pragma once

// The rules by which the level steers the chicken, apart from the engine.

#include "actors/ActorConventions.h"
#include "platform/Geometry.h"

#include <optional>

namespace coopdash {

// The rules by which the level steers the chicken, apart from the engine. Speeds in points per
// second, tilts in units of gravity.

// The horizontal speed a tilt of ax gives a chicken moving at vx, or nothing when the tilt
// leaves the speed alone. In the air the tilt adds ax × sensitivity unless the chicken already
// flies faster than 150 that way; otherwise it steps by 30 outside a dead zone of 0.1, unless the
// chicken already moves faster than 100 that way.
std::optional<float> tiltedVelocityX(float vx, double ax, int sensitivity, bool flying);

// Whether the chicken shows mirrored after a tilt of ax (its pictures face left), or nothing when
// the tilt is too small to turn it.
std::optional<bool> mirroredByTilt(double ax);

// The animation for the body's velocity now and at the previous frame: on the ground (vertical
// speed within 2 both times) it runs while moving or just stopped and stands when still; in
// every other case, including a speed that is not a number, it flies.
ActionState chosenAnimation(engine::Vec2 velocity, float lastVelocityX, float lastVelocityY);

// Where x lands after the horizontal wrap of a screen width wide: past width + margin it
// re-enters at -margin, and the other way round. Measured from 0, not from the visible origin.
float wrappedX(float x, float width, float margin);

// Whether the stored "response" lies in the range the pause scene's slider offers
// (settings::kResponseMin to kResponseMax, both included).
bool isResponseInRange(float response);

// The tilt gain from the stored "response": the slider keeps it in its range, but the file can
// hold anything, so it is brought into that range (not a number reads as the default)
// before it is truncated.
int sensitivityFromResponse(float response);
// The same, with a warning in the log when the response lies outside the slider's range.
int sensitivityFromStoredResponse(float response);

} // namespace coopdash
