#pragma once

// The looks of every actor side by side, one row each.

#include "actors/ActorConventions.h"
#include "actors/ActorLook.h"

#include <optional>

namespace coopdash {

// The looks of the actors side by side; the bird look serves the three enemy birds and the
// eagle. Boxes are in world units whatever the scale. The chicken's pictures face left, the
// birds' right. The egg keeps the default category, so it meets the world's bodies too, and
// has no damping, so a laid egg keeps the bird's sideways velocity until something stops it.
// clang-format off
inline constexpr ActorLook kChickenLook{"image/Chicken.png", 0.25f,
    // mass  box        category      contact-test  collision  damping  restitution  friction
    {  10,   {20, 25},  ACTOR_BIT,    ACTOR_BIT,    ACTOR_BIT, 0.5f,    1,           5,
       false}};
inline constexpr ActorLook kBirdLook{"image/bird.png", 0.25f,
    {  10,   {20, 25},  ACTOR_BIT,    ACTOR_BIT,    ACTOR_BIT, 0.5f,    0.5f,        1,
       false}};
inline constexpr ActorLook kEggLook{"image/egg.png", 1,
    {  1,    {8, 12},   std::nullopt, ACTOR_BIT,    ACTOR_BIT, 0,       0,           5,
       false}};
// clang-format on

} // namespace coopdash
