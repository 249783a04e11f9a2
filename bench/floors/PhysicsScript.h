// A physics run written down as plain data for the Chipmunk floor.

#pragma once

#include <cstdint>
#include <vector>

// A physics run written down as plain data: the space's settings, and before each step the
// bodies that left, the bodies that joined and the changes made to the others. Units are
// Chipmunk's: points, seconds, the game's mass unit.
namespace floors {

// A body as it joins the space, with its one centred box.
struct BodyRecord {
    int id = 0;
    bool dynamic = true;
    double mass = 1;   // dynamic bodies only
    double moment = 1; // infinite for a body that never turns
    double width = 1;
    double height = 1;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double damping = 0; // per second: the velocity keeps exp(-damping * t)
    double elasticity = 0;
    double friction = 0;
    // Chipmunk's early filter, and the three masks the contact handler decides by.
    std::uint32_t filterCategories = 0;
    std::uint32_t filterMask = 0;
    std::uint32_t category = 0;
    std::uint32_t collision = 0;
    std::uint32_t contactTest = 0;
};

// A body moved or pushed by the game.
struct BodyPoke {
    int id = 0;
    bool moved = false;
    double x = 0;
    double y = 0;
    bool pushed = false;
    double vx = 0;
    double vy = 0;
};

// What the game's contact handler did as it heard of a pair of bodies (first < second)
// touching or parting during a step: a verdict on a new contact that differs from the masks
// (a pair it let pass, or one whose body it took out meanwhile), and the bodies it moved or
// pushed there and then.
struct HandlerEffect {
    enum class Phase { Begin, Separate };
    Phase phase = Phase::Begin;
    int first = 0;
    int second = 0;
    bool overrules = false; // Begin: collide holds the game's verdict
    bool collide = false;
    std::vector<BodyPoke> pokes;
};

// What happens before one step, in this order: removals, additions, pokes; and what the
// game's contact handler did during it.
struct StepScript {
    std::vector<int> removed;
    std::vector<BodyRecord> added;
    std::vector<BodyPoke> poked;
    std::vector<HandlerEffect> handled;
};

struct BodyPlace {
    int id = 0;
    double x = 0;
    double y = 0;
};

struct PhysicsScript {
    double gravityX = 0;
    double gravityY = 0;
    int iterations = 10;
    double collisionSlop = 0.1;
    double collisionBias = 0;
    unsigned collisionPersistence = 3;
    double dt = 1.0 / 60.0;
    std::vector<StepScript> steps;
    // Where every body in the space stood after the last step.
    std::vector<BodyPlace> finalPlaces;
};

} // namespace floors
