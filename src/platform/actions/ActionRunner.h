// Every running action of every node, stepped once a frame.

#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

// Every running action of every node, stepped once a frame in the order they were started.
// A node's actions hold while the node is not running.
class ActionRunner {
public:
    ActionRunner() = default;
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;
    ~ActionRunner();

    void run(Action* action, Node* target);
    void removeAllFor(const Node* target);
    std::size_t countFor(const Node* target) const;
    void tick(float dt);
    // Drops every action (engine shut-down).
    void clear();

private:
    struct Entry {
        Action* action; // holds a reference
        Node* target;
        bool dead = false;
    };
    void compact();

    std::vector<Entry> entries_;
    std::vector<Action*> finished_; // compact's list, kept for its capacity
    bool ticking_ = false;
    bool anyDead_ = false; // an entry is marked dead: compact has work (most frames it has none)
};

} // namespace engine
