#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Node;
class PhysicsWorld;

// A rigid body attached to one node. (Placeholder interface: the full body comes with the
// physics world.)
class PhysicsBody : public Ref {
public:
    static PhysicsBody* create(float mass) { return createObject<PhysicsBody>(mass); }
    bool init(float mass);

    Node* getNode() const { return node_; }
    PhysicsWorld* getWorld() const { return world_; }
    Vec2 getPosition() const { return position_; }
    // World coordinates of the body's centre.
    void setPosition(Vec2 position) { position_ = position; }

    void setVelocity(Vec2 velocity) { velocity_ = velocity; }
    Vec2 getVelocity() const { return velocity_; }

    // The body as the inspector prints it.
    nlohmann::json describe() const;

    // Engine-internal: the node that carries the body, the world it is in.
    void setNode(Node* node) { node_ = node; }
    void setWorld(PhysicsWorld* world) { world_ = world; }

private:
    Node* node_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    Vec2 position_;
    Vec2 velocity_;
    float mass_ = 1;
};

} // namespace engine
