#pragma once

#include "platform/Geometry.h"

#include <vector>

namespace engine {

class PhysicsBody;
class Renderer;

// The physics world of a scene made with physics. (Placeholder: bodies are tracked but not
// simulated yet.)
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 gravity) { gravity_ = gravity; }
    Vec2 getGravity() const { return gravity_; }

    // Called by the engine as the body's node joins or leaves the scene.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);

    // One fixed step of dt seconds; afterwards the bodies' nodes take their bodies' positions.
    void step(float dt);
    void debugDraw(Renderer& renderer) const;

private:
    Vec2 gravity_;
    std::vector<PhysicsBody*> bodies_;
};

} // namespace engine
