#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsBody.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

bool PhysicsBody::init(float mass) {
    mass_ = mass;
    return true;
}

nlohmann::json PhysicsBody::describe() const { return {{"mass", mass_}}; }

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
    for (PhysicsBody* body : bodies_) {
        body->setWorld(nullptr);
        body->release();
    }
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    body->retain();
    body->setWorld(this);
    bodies_.push_back(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto found = std::find(bodies_.begin(), bodies_.end(), body);
    if (found != bodies_.end()) {
        bodies_.erase(found);
        body->setWorld(nullptr);
        body->release();
    }
}

void PhysicsWorld::step(float) {}

void PhysicsWorld::debugDraw(Renderer&) const {}

} // namespace engine
