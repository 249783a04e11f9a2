// A scene's physics world, on Chipmunk's space: bodies, gravity, stepping and contacts.

#pragma once

#include "platform/Geometry.h"

#include <vector>

struct cpSpace;

namespace engine {

class PhysicsBody;
class Renderer;

// The physics world of a scene made with physics: a Chipmunk space, stepped once a frame while
// its scene runs. Bodies join and leave as their nodes join and leave the scene. Contacts go
// to the engine's input dispatcher, inside the step, for the contact listeners of this scene.
//
// Bodies may join, leave or change at any moment, contact handlers included: what Chipmunk
// cannot take during a step is done as soon as the step is over, and a body that left stays
// alive until then.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Points per second squared; finite, else ignored. None at first.
    void setGravity(Vec2 gravity);
    Vec2 getGravity() const { return gravity_; }

    // Called by the engine as the body's node joins or leaves the scene.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    // The bodies in the world, in the order they joined.
    const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }

    // One step of dt seconds (> 0). It first moves the dynamic bodies, and their nodes with
    // them, then reports contacts: a handler reads every node where its body is now.
    void step(float dt);
    bool isStepping() const { return stepping_; }
    // Outlines every box: dynamic and static bodies in different colours.
    void debugDraw(Renderer& renderer) const;

    // --- engine-internal ----------------------------------------------------------------------
    cpSpace* chipmunkSpace() const { return space_; }
    // Holds body until the step under way is over, then syncs it with the space.
    void syncAfterStep(PhysicsBody* body);

private:
    static constexpr std::size_t kBodyRoom = 32;
    cpSpace* space_;
    Vec2 gravity_;
    bool stepping_ = false;
    std::vector<PhysicsBody*> bodies_;  // each holds a reference
    std::vector<PhysicsBody*> pending_; // each holds a reference
    std::vector<PhysicsBody*> syncing_; // pending_ while it is worked off (kept for its capacity)
};

} // namespace engine
