// Sorting a contact's nodes by their tags.

#include "level/ContactPairs.h"

#include "platform/Node.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"

namespace coopdash {

namespace {
// A body may belong to no node, so the result can be null past the first test too.
engine::Node* nodeOf(const engine::PhysicsShape* shape) {
    if (shape == nullptr || shape->getBody() == nullptr) {
        return nullptr;
    }
    return shape->getBody()->getNode();
}
} // namespace

std::pair<engine::Node*, engine::Node*> pairByTags(const engine::PhysicsContact& contact, int first,
                                                   int second) {
    engine::Node* a = nodeOf(contact.getShapeA());
    engine::Node* b = nodeOf(contact.getShapeB());
    if (a == nullptr || b == nullptr) {
        return {nullptr, nullptr};
    }
    // Shapes A and B come in no order of tags, so both ways round are tried: asked for egg then
    // chicken, a contact of chicken and egg comes back as {egg, chicken}.
    if (a->getTag() == first && b->getTag() == second) {
        return {a, b};
    }
    if (b->getTag() == first && a->getTag() == second) {
        return {b, a};
    }
    return {nullptr, nullptr};
}

} // namespace coopdash
