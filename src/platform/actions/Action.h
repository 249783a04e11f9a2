// What a node does over time: the action every other derives from, and the timed kind.

#pragma once

#include "platform/Ref.h"

namespace engine {

class Node;

// Something a node does over time. The engine starts it on its target, then steps it once a
// frame while the target runs, until it is done or stopped.
class Action : public Ref {
public:
    // Begins (again) on target, from the target's current state.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the part of dt left over once the action has finished
    // (so a sequence can hand it on), 0 while it goes on.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds from start to done; 0 for instant actions; negative for never.
    virtual float duration() const = 0;
    Node* target() const { return target_; }

private:
    Node* target_ = nullptr;
};

// An action that lasts a given time and sets its effect from the fraction t (0 to 1) reached.
class IntervalAction : public Action {
public:
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    // Sets the effect at fraction t of the duration.
    virtual void update(float t) = 0;

protected:
    bool initDuration(float seconds);

private:
    float duration_ = 0;
    double elapsed_ = 0;
    bool done_ = false;
};

} // namespace engine
