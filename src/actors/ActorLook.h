#pragma once

// What an actor looks like to the eye and to the physics world (the engine's sprites, bodies).

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>

namespace engine {
class Sprite;
}

namespace coopdash {

// The physics body of an actor: one box centred on the sprite, of the default material, with
// the shape's restitution and friction overridden afterwards. Always dynamic.
struct BodyRecipe {
    float mass;
    engine::Size box;                      // world units, whatever the sprite's scale
    std::optional<std::uint32_t> category; // none: the engine's default (every bit)
    std::uint32_t contactTest;
    std::uint32_t collision;
    float damping; // per second
    float restitution;
    float friction;
    bool rotates;
};

// What an actor looks like when it is made: its picture, its scale and its body.
struct ActorLook {
    const char* picture;
    float scale;
    BodyRecipe body;
};

// Shows the look's picture at its scale, then builds the body and attaches it. A missing
// picture leaves the sprite empty (the texture cache reports it); the body is built anyway.
void applyLook(engine::Sprite& sprite, const ActorLook& look);

} // namespace coopdash
