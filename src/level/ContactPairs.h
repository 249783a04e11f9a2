#pragma once

// The nodes of a physics contact, sorted by their tags.

#include "platform/RefVector.h"

#include <utility>

namespace engine {
class Node;
class PhysicsContact;
} // namespace engine

namespace coopdash {

// Of the contact's two nodes, the one with tag first and the other; nulls when they are not
// such a pair, or when a shape has no body or its body no node.
std::pair<engine::Node*, engine::Node*> pairByTags(const engine::PhysicsContact& contact, int first,
                                                   int second);

// Index of node in list, or -1.
template <class T> long indexOfNode(const engine::RefVector<T>& list, const engine::Node* node) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.at(i) == node) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

} // namespace coopdash
