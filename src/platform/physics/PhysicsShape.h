// A box of a physics body, on Chipmunk's box shape.

#pragma once

#include "platform/Geometry.h"
#include "platform/physics/PhysicsMaterial.h"

struct cpShape;

namespace engine {

class PhysicsBody;

// A box centred on its body, in points. The body owns it; it lives as long as the body.
class PhysicsShape {
public:
    ~PhysicsShape();
    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;

    PhysicsBody* getBody() const { return body_; }
    Size getSize() const { return size_; }
    float getDensity() const { return density_; }

    // Both are at least 0; a bad value is logged and replaced by 0.
    void setRestitution(float restitution);
    float getRestitution() const;
    void setFriction(float friction);
    float getFriction() const;

    // Engine-internal.
    cpShape* chipmunkShape() const { return shape_; }

private:
    friend class PhysicsBody;
    // size and material must already be valid (the body checks them).
    PhysicsShape(PhysicsBody* body, Size size, const PhysicsMaterial& material);

    PhysicsBody* body_;
    Size size_;
    float density_;
    cpShape* shape_;
};

} // namespace engine
