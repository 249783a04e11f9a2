// Physics boxes on Chipmunk's box shapes, with their material checked.

#include "platform/physics/PhysicsShape.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/ValueChecks.h"

#include <chipmunk/chipmunk.h>

namespace engine {

PhysicsShape::PhysicsShape(PhysicsBody* body, Size size, const PhysicsMaterial& material)
    : body_(body), size_(size), density_(material.density),
      // No mass on the Chipmunk shape: the body sets its mass and moment itself.
      shape_(cpBoxShapeNew(body->chipmunkBody(), size.width, size.height, 0)) {
    cpShapeSetUserData(shape_, this);
    cpShapeSetElasticity(shape_, material.restitution);
    cpShapeSetFriction(shape_, material.friction);
}

PhysicsShape::~PhysicsShape() {
    cpShapeFree(shape_);
}

void PhysicsShape::setRestitution(float restitution) {
    cpShapeSetElasticity(shape_, checked::nonNegative(restitution, "PhysicsShape::setRestitution"));
}

float PhysicsShape::getRestitution() const {
    return static_cast<float>(cpShapeGetElasticity(shape_));
}

void PhysicsShape::setFriction(float friction) {
    cpShapeSetFriction(shape_, checked::nonNegative(friction, "PhysicsShape::setFriction"));
}

float PhysicsShape::getFriction() const {
    return static_cast<float>(cpShapeGetFriction(shape_));
}

} // namespace engine
