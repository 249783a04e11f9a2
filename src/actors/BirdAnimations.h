#pragma once

// The frame tables the enemy birds and the eagle share.

#include "actors/AnimatedActor.h"

namespace coopdash {

// The animations the enemy birds and the eagle share (their look is in ActorLookTable.h). Birds
// have no STAY frames.
inline constexpr const char* kBirdFlyFrames[] = {"image/birdFly1.png", "image/birdFly2.png"};
inline constexpr const char* kBirdRunFrames[] = {"image/birdRun1.png", "image/birdRun2.png"};

inline constexpr StateAnimation kBirdAnimations[] = {
    {FLY, {0.5f, kBirdFlyFrames}},
    {RUN, {0.3f, kBirdRunFrames}},
};

} // namespace coopdash
