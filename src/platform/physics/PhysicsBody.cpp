// Bodies on Chipmunk: mass, motion, damping, masks, the node following its body, and their
// description in the state report.

#include "platform/physics/PhysicsBody.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/SteadyExp.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ValueChecks.h"

#include <chipmunk/chipmunk.h>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Chipmunk's velocity step, with the body's own linear damping applied first.
void updateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* self = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
    if (float linear = self->getLinearDamping(); linear > 0) {
        cpBodySetVelocity(body, cpvmult(cpBodyGetVelocity(body), self->dampingFactor(dt)));
    }
    cpBodyUpdateVelocity(body, gravity, damping, dt);
}

// Chipmunk's position step, then the node follows: the step moves every body before it looks
// for contacts, so handlers later in the same step read the nodes where the bodies are.
void updatePosition(cpBody* body, cpFloat dt) {
    cpBodyUpdatePosition(body, dt);
    auto* self = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
    if (Node* node = self->getNode()) {
        node->setPositionFromBody(self->getPosition());
    }
}

PhysicsWorld* worldOf(cpSpace* space) {
    return space != nullptr ? static_cast<PhysicsWorld*>(cpSpaceGetUserData(space)) : nullptr;
}

} // namespace

PhysicsBody::PhysicsBody() = default;

double PhysicsBody::dampingFactor(double dt) {
    const double exponent = -damping_ * dt;
    if (exponent != dampedExponent_) {
        dampedExponent_ = exponent;
        dampedFactor_ = steadyExp(exponent);
    }
    return dampedFactor_;
}

bool PhysicsBody::init(float mass) {
    mass_ = checked::positive(mass, 1, "PhysicsBody::create: mass");
    body_ = cpBodyNew(mass_, INFINITY);
    cpBodySetUserData(body_, this);
    cpBodySetVelocityUpdateFunc(body_, updateVelocity);
    cpBodySetPositionUpdateFunc(body_, updatePosition);
    return true;
}

PhysicsBody::~PhysicsBody() {
    // A world holds a reference while the body is in its space, so the body is out of it here.
    shape_.reset();
    if (body_ != nullptr) {
        cpBodyFree(body_);
    }
}

PhysicsShape* PhysicsBody::addBox(Size size, const PhysicsMaterial& material) {
    if (shape_ != nullptr) {
        Log::warn("PhysicsBody::addBox: the body has a box already; the second is not added");
        return shape_.get();
    }
    Size box{checked::positive(size.width, 1, "PhysicsBody::addBox: width"),
             checked::positive(size.height, 1, "PhysicsBody::addBox: height")};
    PhysicsMaterial checkedMaterial{
        checked::nonNegative(material.density, "PhysicsBody::addBox: density"),
        checked::nonNegative(material.restitution, "PhysicsBody::addBox: restitution"),
        checked::nonNegative(material.friction, "PhysicsBody::addBox: friction")};
    if (!std::isfinite(mass_ + checkedMaterial.density * box.width * box.height)) {
        Log::warn("PhysicsBody::addBox: density " + std::to_string(material.density) +
                  " makes the mass infinite; using 0");
        checkedMaterial.density = 0;
    }
    shape_.reset(new PhysicsShape(this, box, checkedMaterial));
    applyFilter();
    applyMass();
    syncWithSpace();
    return shape_.get();
}

PhysicsShape* PhysicsBody::getShape(std::size_t index) const {
    return index == 0 ? shape_.get() : nullptr;
}

float PhysicsBody::getMass() const {
    if (shape_ == nullptr) {
        return mass_;
    }
    Size box = shape_->getSize();
    return mass_ + shape_->getDensity() * box.width * box.height;
}

void PhysicsBody::applyMass() {
    // Only a dynamic Chipmunk body takes a mass (it may still be static while a change of kind
    // waits for the end of a step).
    if (cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC) {
        return;
    }
    float mass = getMass();
    cpBodySetMass(body_, mass);
    // Without a box nothing can turn the body, so an infinite moment changes nothing there.
    cpFloat moment = INFINITY;
    if (rotates_ && shape_ != nullptr) {
        moment = cpMomentForBox(mass, shape_->getSize().width, shape_->getSize().height);
    }
    cpBodySetMoment(body_, moment);
}

void PhysicsBody::applyFilter() {
    if (shape_ != nullptr) {
        // Chipmunk rejects a pair early unless each category meets the other's mask, so the
        // mask covers both what the body collides with and what it reports: pairs that do
        // neither are never looked at.
        cpShapeSetFilter(shape_->chipmunkShape(),
                         cpShapeFilterNew(CP_NO_GROUP, category_, collision_ | contactTest_));
    }
}

void PhysicsBody::setDynamic(bool dynamic) {
    dynamic_ = dynamic;
    syncWithSpace();
}

void PhysicsBody::setLinearDamping(float damping) {
    damping_ = checked::nonNegative(damping, "PhysicsBody::setLinearDamping");
}

void PhysicsBody::setRotationEnable(bool enable) {
    rotates_ = enable;
    applyMass();
    if (!enable && cpBodyGetType(body_) == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetAngularVelocity(body_, 0);
    }
}

float PhysicsBody::getRotation() const {
    return static_cast<float>(cpBodyGetAngle(body_));
}

void PhysicsBody::setCategoryBitmask(std::uint32_t mask) {
    category_ = mask;
    applyFilter();
}

void PhysicsBody::setCollisionBitmask(std::uint32_t mask) {
    collision_ = mask;
    applyFilter();
}

void PhysicsBody::setContactTestBitmask(std::uint32_t mask) {
    contactTest_ = mask;
    applyFilter();
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    if (!checked::finite(velocity, "PhysicsBody::setVelocity")) {
        return;
    }
    if (!dynamic_) {
        Log::warn("PhysicsBody::setVelocity: the body is static; ignored");
        return;
    }
    if (cpBodyGetType(body_) == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetVelocity(body_, cpv(velocity.x, velocity.y));
    }
}

Vec2 PhysicsBody::getVelocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = cpBodyGetPosition(body_);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void PhysicsBody::setPosition(Vec2 position) {
    if (!checked::finite(position, "PhysicsBody::setPosition")) {
        return;
    }
    cpBodySetPosition(body_, cpv(position.x, position.y));
    if (cpBodyGetType(body_) == CP_BODY_TYPE_STATIC && cpBodyGetSpace(body_) != nullptr) {
        // Chipmunk indexes static boxes once; a moved one must be indexed again.
        reindex_ = true;
        syncWithSpace();
    }
}

void PhysicsBody::setWorld(PhysicsWorld* world) {
    world_ = world;
}

void PhysicsBody::syncWithSpace() {
    cpSpace* current = cpBodyGetSpace(body_);
    PhysicsWorld* currentWorld = worldOf(current);
    // A space that is stepping takes no changes.
    for (PhysicsWorld* involved : {currentWorld, world_}) {
        if (involved != nullptr && involved->isStepping()) {
            involved->syncAfterStep(this);
            return;
        }
    }
    cpShape* shape = shape_ != nullptr ? shape_->chipmunkShape() : nullptr;
    if (current != nullptr && currentWorld != world_) {
        // Contacts end here without a separate report: the world's handler sees the removal.
        if (shape != nullptr && cpShapeGetSpace(shape) != nullptr) {
            cpSpaceRemoveShape(current, shape);
        }
        cpSpaceRemoveBody(current, body_);
        current = nullptr;
    }
    cpBodyType type = dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC;
    if (cpBodyGetType(body_) != type) {
        cpBodySetType(body_, type); // a body made dynamic comes back with no mass
        applyMass();
    }
    if (world_ != nullptr) {
        cpSpace* space = world_->chipmunkSpace();
        if (current == nullptr) {
            // Chipmunk keeps the push out of an overlap that the last step worked out until
            // the body's next step, in whichever space that is: a body from another world (the
            // shared chicken, level after level) would jump by it. A step of no time drops it
            // and moves nothing.
            cpBodyUpdatePosition(body_, 0);
            cpSpaceAddBody(space, body_);
        }
        if (shape != nullptr && cpShapeGetSpace(shape) == nullptr) {
            cpSpaceAddShape(space, shape);
        } else if (reindex_ && type == CP_BODY_TYPE_STATIC) {
            cpSpaceReindexShapesForBody(space, body_);
        }
    }
    reindex_ = false;
}

nlohmann::json PhysicsBody::describe() const {
    Vec2 velocity = getVelocity();
    nlohmann::json box = nullptr;
    nlohmann::json restitution = nullptr;
    nlohmann::json friction = nullptr;
    if (shape_ != nullptr) {
        box = {shape_->getSize().width, shape_->getSize().height};
        restitution = shape_->getRestitution();
        friction = shape_->getFriction();
    }
    return {{"dynamic", dynamic_},         {"velocity", {velocity.x, velocity.y}},
            {"mass", getMass()},           {"box", box},
            {"category", category_},       {"collision", collision_},
            {"contactTest", contactTest_}, {"restitution", restitution},
            {"friction", friction},        {"damping", damping_},
            {"rotates", rotates_}};
}

} // namespace engine
