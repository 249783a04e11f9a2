// Every node's timers and per-frame steps, run once a frame by the engine.

#pragma once

#include "platform/Node.h"

#include <vector>

namespace engine {

// The timers of all nodes, run once a frame by the engine: first every per-frame step, in the
// order they were scheduled, then the other timers in the order they were scheduled.
//
// A timer is keyed by its node and member function. Its first call comes once delay seconds have
// passed, then one every interval seconds, repeat + 1 calls in all (or for ever). Time counts
// from the first frame after it was scheduled. Scheduling a function that is already scheduled
// on the node does not add a timer: the pending timer takes the new interval and keeps its delay
// and remaining calls. A node's timers hold while it is not running and go on where they stood.
class TimerSet {
public:
    TimerSet() = default;
    TimerSet(const TimerSet&) = delete;
    TimerSet& operator=(const TimerSet&) = delete;

    void schedule(Node* target, Node::TimerFunction fn, float interval, unsigned repeat,
                  float delay);
    void unschedule(const Node* target, Node::TimerFunction fn);
    bool isScheduled(const Node* target, Node::TimerFunction fn) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(const Node* target);
    void removeAllFor(const Node* target);
    // Removes every timer of every node.
    void clear();

    // Advances every running node's timers by dt seconds, calling what falls due.
    void tick(float dt);

    std::size_t size() const;

private:
    struct Timer {
        Node* target;
        Node::TimerFunction fn; // null for a per-frame step
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned calls = 0;
        bool fresh = true; // scheduled during this tick: starts counting next frame
        bool dead = false;
    };
    Timer* find(const Node* target, Node::TimerFunction fn);
    template <class P> void removeWhere(P&& matches);
    void runPass(std::vector<Timer>& list, float dt, bool perFrame);
    static void compact(std::vector<Timer>& list);

    std::vector<Timer> updates_;
    std::vector<Timer> timers_;
    bool ticking_ = false;
    // A timer died or was scheduled during this tick: the lists need compacting and the fresh
    // marks clearing once it ends. Most frames change nothing, and walk nothing again.
    bool changedInTick_ = false;
    // A timer was marked dead or added; outside a tick the caller compacts at once.
    void noteChange() { changedInTick_ = changedInTick_ || ticking_; }
};

} // namespace engine
