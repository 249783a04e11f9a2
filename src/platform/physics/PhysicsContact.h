// Two boxes that begin or stop touching, as contact listeners receive them.

#pragma once

namespace engine {

class PhysicsShape;

// Two boxes that begin or stop touching, as the world hands them to contact listeners. The
// order of A and B is the world's; a listener checks both. Valid during the callback only.
class PhysicsContact {
public:
    PhysicsContact(PhysicsShape* a, PhysicsShape* b) : a_(a), b_(b) {}

    PhysicsShape* getShapeA() const { return a_; }
    PhysicsShape* getShapeB() const { return b_; }

private:
    PhysicsShape* a_;
    PhysicsShape* b_;
};

} // namespace engine
