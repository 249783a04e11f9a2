// What a physics box is made of: density, restitution and friction.

#pragma once

namespace engine {

// What a box is made of. density is mass per square point and adds density × area to the body's
// mass (0 adds nothing). restitution and friction combine with the other box's by product: a
// box of restitution 1 on one of 0.5 bounces back at half its speed.
struct PhysicsMaterial {
    float density = 0;
    float restitution = 0.5f;
    float friction = 0.5f;
};

} // namespace engine
