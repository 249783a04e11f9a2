#pragma once

// The animations of the effects that belong to no actor's state: the death bond where a bird was
// beaten and the shield around the chicken, as frame tables like the actors' own.

#include "actors/FrameTable.h"

namespace coopdash {

inline constexpr const char* kDeathBondFrames[] = {"image/3.png", "image/2.png", "image/1.png"};
inline constexpr const char* kShieldFrames[] = {"image/defend1.png", "image/defend2.png"};

// Shown once, then removed: 0.6 s in all.
inline constexpr FrameSequence kDeathBondAnimation{0.2f, kDeathBondFrames};
// Repeated for as long as the shield is on.
inline constexpr FrameSequence kShieldAnimation{0.2f, kShieldFrames};

} // namespace coopdash
