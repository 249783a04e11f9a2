// The least a recorded physics run can cost: a bare Chipmunk space replaying it.

#pragma once

#include "floors/PhysicsScript.h"

#include <cstddef>
#include <optional>
#include <vector>

struct cpBody;
struct cpShape;
struct cpSpace;

namespace floors {

// The least a recorded physics run can cost: a bare Chipmunk space holding the same bodies,
// with a catch-all collision handler that decides by the same masks (and, where the game
// decided otherwise, as the game did), stepped once per recorded step after the same
// removals, additions and pokes.
class ChipmunkFloor {
public:
    // script must outlive the floor.
    explicit ChipmunkFloor(const PhysicsScript& script);
    ~ChipmunkFloor();
    ChipmunkFloor(const ChipmunkFloor&) = delete;
    ChipmunkFloor& operator=(const ChipmunkFloor&) = delete;

    std::size_t stepCount() const { return script_.steps.size(); }
    // Applies step index's script, then steps the space once. Steps run in order from 0.
    void step(std::size_t index);

    // The largest distance, in points, between where a body stands now and where the
    // recording says it stood after the last step (0 when the floor replayed it exactly).
    double distanceFromRecordedEnd() const;
    // Per body, what the handler and the velocity step read.
    struct Rules {
        int id;
        unsigned category;
        unsigned collision;
        unsigned contactTest;
        double damping;
    };
    // What the handler reads and changes.
    struct HandlerState {
        ChipmunkFloor* floor = nullptr;
        const std::vector<HandlerEffect>* handled = nullptr; // the step under way's
    };
    // Does what the game's handler did when it heard of the pair in this phase; the game's
    // verdict on a new contact, or empty where it went by the masks.
    std::optional<bool> replayHandler(HandlerEffect::Phase phase, int first, int second);

private:
    struct Body {
        cpBody* body = nullptr;
        cpShape* shape = nullptr;
        Rules rules{};
    };
    void add(const BodyRecord& record);
    void remove(int id);
    void poke(const BodyPoke& poke);

    const PhysicsScript& script_;
    cpSpace* space_;
    std::vector<Body> bodies_; // by id; a body that left has no Chipmunk objects
    HandlerState handler_;
};

} // namespace floors
