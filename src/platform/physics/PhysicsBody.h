// A rigid body carried by one node, with its boxes, masks and motion, on Chipmunk's bodies.

#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/PhysicsShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>

struct cpBody;

namespace engine {

class Node;
class PhysicsWorld;

// A rigid body carried by one node. Its position is the node's anchor point in world space; it
// is simulated while its node is part of a scene made with physics. Units: points, seconds,
// radians; mass in the game's own unit (only ratios matter).
//
// Masks decide what a pair of bodies A and B does:
//   collide when (A.category & B.collision) != 0 and (B.category & A.collision) != 0 and, for a
//     reported pair, no contact listener's begin returned false;
//   are reported (a begin, and later a separate) when (A.category & B.contactTest) != 0 and
//     (A.contactTest & B.category) != 0.
// A body that leaves the world ends its contacts without a separate.
//
// Every value handed in is checked: a bad one is logged as a warning and replaced by a safe
// value, as each setter says.
class PhysicsBody : public Ref {
public:
    // mass: finite and > 0, else 1.
    static PhysicsBody* create(float mass) { return createObject<PhysicsBody>(mass); }
    bool init(float mass);
    PhysicsBody();
    ~PhysicsBody() override;

    // Gives the body its box of size.width × size.height points, centred on the body, and
    // returns it. A body has one box: a second call is refused and returns the first. Sizes
    // must be finite and > 0 (else 1); density, restitution and friction finite and >= 0
    // (else 0).
    PhysicsShape* addBox(Size size, const PhysicsMaterial& material = {});
    // The box (index 0), or null.
    PhysicsShape* getShape(std::size_t index) const;

    // The mass given at creation plus density × area of the box.
    float getMass() const;
    // A static body never moves by itself; it stands where its node is put.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    // Per second: with nothing else acting, the velocity decays as exp(-damping × t), so 0.5
    // keeps 61 % after one second. Finite and >= 0, else 0.
    void setLinearDamping(float damping);
    float getLinearDamping() const { return damping_; }
    // What the damping leaves of the velocity over a step of dt seconds: exp(-damping × dt),
    // kept from one step to the next while neither changes (every step is 1/60 s).
    double dampingFactor(double dt);
    // Disabled, the body never turns, whatever hits it.
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotates_; }
    // Radians, counter-clockwise. Nodes do not show it.
    float getRotation() const;

    void setCategoryBitmask(std::uint32_t mask);
    std::uint32_t getCategoryBitmask() const { return category_; }
    void setCollisionBitmask(std::uint32_t mask);
    std::uint32_t getCollisionBitmask() const { return collision_; }
    void setContactTestBitmask(std::uint32_t mask);
    std::uint32_t getContactTestBitmask() const { return contactTest_; }

    // Points per second; finite, else ignored. A static body has none.
    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;

    Node* getNode() const { return node_; }
    PhysicsWorld* getWorld() const { return world_; }
    // World coordinates; finite, else ignored.
    Vec2 getPosition() const;
    void setPosition(Vec2 position);

    // The body as the inspector prints it.
    nlohmann::json describe() const;

    // The Chipmunk body, for the engine's physics classes and the benchmarks' bare-library
    // floors; game code has no use for it.
    cpBody* chipmunkBody() const { return body_; }

private:
    // --- engine-internal: the node and the world keep the body in step ----------------------
    friend class Node;
    friend class PhysicsWorld;
    // The node that carries the body.
    void setNode(Node* node) { node_ = node; }
    // As the body joins or leaves a world.
    void setWorld(PhysicsWorld* world);
    // Brings the Chipmunk objects in line with the body (space, type, box), now or, while a
    // world involved is stepping, once its step is over.
    void syncWithSpace();
    void setSyncQueued(bool queued) { syncQueued_ = queued; }
    bool isSyncQueued() const { return syncQueued_; }

    void applyMass();
    void applyFilter();

    cpBody* body_ = nullptr;
    std::unique_ptr<PhysicsShape> shape_;
    Node* node_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    float mass_ = 1;
    float damping_ = 0;
    double dampedExponent_ = 0; // -damping × dt of the kept factor
    double dampedFactor_ = 1;
    bool dynamic_ = true;
    bool rotates_ = true;
    bool reindex_ = false; // a static body moved: its box must be re-indexed
    bool syncQueued_ = false;
    std::uint32_t category_ = 0xFFFFFFFFu;
    std::uint32_t collision_ = 0xFFFFFFFFu;
    std::uint32_t contactTest_ = 0;
};

} // namespace engine
