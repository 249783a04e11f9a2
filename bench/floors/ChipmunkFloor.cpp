// Replaying a physics script in a bare Chipmunk space, with a collision handler deciding by
// the same masks.

#include "floors/ChipmunkFloor.h"

#include <algorithm>
#include <chipmunk/chipmunk.h>
#include <cmath>

namespace floors {

namespace {

// Rebuilds a recorded physics run in a bare Chipmunk space. Each step applies the script's
// removals, additions and pokes, points the handler state at that step's recorded effects and
// steps the space once; during that step Chipmunk calls begin and separate, which look the pair up
// and replay what the game did. Bodies, shapes and callbacks reach their masks through user data
// pointing into the body vector, so that vector must not be resized after construction. Only the
// address of this mark matters, not its value.
char reportedMark; // on an arbiter whose begin was reported, so its separate is reported too

const ChipmunkFloor::Rules& rulesOf(cpShape* shape) {
    return *static_cast<const ChipmunkFloor::Rules*>(cpShapeGetUserData(shape));
}

using HandlerState = ChipmunkFloor::HandlerState;
using Phase = HandlerEffect::Phase;

// The pair's two rules, smaller id first.
std::pair<const ChipmunkFloor::Rules*, const ChipmunkFloor::Rules*> rulesOf(cpArbiter* arbiter) {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    const auto* ra = &rulesOf(a);
    const auto* rb = &rulesOf(b);
    // Chipmunk gives the two shapes in an order of its own, while the recorded effects hold the
    // smaller id first. Ids 7 and 3 therefore come out as 3 and 7, or the lookup would miss.
    return ra->id < rb->id ? std::pair{ra, rb} : std::pair{rb, ra};
}

cpBool begin(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    auto* state = static_cast<HandlerState*>(data);
    auto [ra, rb] = rulesOf(arbiter);
    // Both directions must agree. If each body has category 1 but only one has collision 1, one of
    // the tests gives 0 and the pair passes through.
    bool collide = (ra->category & rb->collision) != 0 && (rb->category & ra->collision) != 0;
    bool reported = (ra->category & rb->contactTest) != 0 && (ra->contactTest & rb->category) != 0;
    // Written for either outcome, so that separate can tell from the arbiter alone whether this
    // contact was reported.
    cpArbiterSetUserData(arbiter, reported ? &reportedMark : nullptr);
    if (!reported) {
        return collide;
    }
    std::optional<bool> verdict = state->floor->replayHandler(Phase::Begin, ra->id, rb->id);
    // A recorded verdict wins over the masks, even when it is false; an empty one leaves the
    // decision to them.
    return verdict ? *verdict : collide;
}

void separate(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    auto* state = static_cast<HandlerState*>(data);
    // Taking a shape out of the space also ends its contacts. That happens in step before the new
    // effects are set, and in the destructor, so a lookup then would search an earlier step's
    // list.
    if (cpArbiterGetUserData(arbiter) != &reportedMark || cpArbiterIsRemoval(arbiter)) {
        return;
    }
    auto [ra, rb] = rulesOf(arbiter);
    state->floor->replayHandler(Phase::Separate, ra->id, rb->id);
}

// Chipmunk's velocity step with the body's own linear damping first.
void dampedVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    const auto* rules = static_cast<const ChipmunkFloor::Rules*>(cpBodyGetUserData(body));
    if (rules->damping > 0) {
        // Scales the velocity by exp(-damping * dt): a damping of 0.6 over 1/60 s keeps
        // exp(-0.01), about 99 % of it. Gravity is added afterwards and so is not damped in the
        // same step.
        cpBodySetVelocity(body, cpvmult(cpBodyGetVelocity(body), std::exp(-rules->damping * dt)));
    }
    cpBodyUpdateVelocity(body, gravity, damping, dt);
}

} // namespace

ChipmunkFloor::ChipmunkFloor(const PhysicsScript& script) : script_(script), space_(cpSpaceNew()) {
    cpSpaceSetGravity(space_, cpv(script.gravityX, script.gravityY));
    cpSpaceSetIterations(space_, script.iterations);
    cpSpaceSetCollisionSlop(space_, script.collisionSlop);
    cpSpaceSetCollisionBias(space_, script.collisionBias);
    cpSpaceSetCollisionPersistence(space_, script.collisionPersistence);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = begin;
    handler->separateFunc = separate;
    handler_.floor = this;
    handler->userData = &handler_;
    // Rules live in the vector: its room is made once, so their addresses hold.
    int ids = 0;
    for (const StepScript& step : script.steps) {
        for (const BodyRecord& record : step.added) {
            // Ids serve as indices, so the vector needs the largest id plus one: bodies 0 and 4
            // make five slots, and those never added keep null pointers.
            ids = std::max(ids, record.id + 1);
        }
    }
    bodies_.resize(static_cast<std::size_t>(ids));
}

ChipmunkFloor::~ChipmunkFloor() {
    for (Body& body : bodies_) {
        if (body.body != nullptr) {
            remove(static_cast<int>(&body - bodies_.data()));
        }
    }
    // The space comes last, because each remove above still takes its objects out of it, and
    // cpSpaceFree does not free bodies or shapes.
    cpSpaceFree(space_);
}

void ChipmunkFloor::add(const BodyRecord& record) {
    Body& slot = bodies_[static_cast<std::size_t>(record.id)];
    slot.rules = {record.id, record.category, record.collision, record.contactTest, record.damping};
    slot.body = record.dynamic ? cpBodyNew(record.mass, record.moment) : cpBodyNewStatic();
    // Body and shape share one Rules address: the velocity step reads it from the body, the
    // contact handler from the shape.
    cpBodySetUserData(slot.body, &slot.rules);
    cpBodySetPosition(slot.body, cpv(record.x, record.y));
    if (record.dynamic) {
        cpBodySetVelocity(slot.body, cpv(record.vx, record.vy));
        cpBodySetVelocityUpdateFunc(slot.body, dampedVelocity);
    }
    slot.shape = cpBoxShapeNew(slot.body, record.width, record.height, 0);
    cpShapeSetUserData(slot.shape, &slot.rules);
    cpShapeSetElasticity(slot.shape, record.elasticity);
    cpShapeSetFriction(slot.shape, record.friction);
    cpShapeSetFilter(slot.shape,
                     cpShapeFilterNew(CP_NO_GROUP, record.filterCategories, record.filterMask));
    cpSpaceAddBody(space_, slot.body);
    cpSpaceAddShape(space_, slot.shape);
}

void ChipmunkFloor::remove(int id) {
    Body& slot = bodies_[static_cast<std::size_t>(id)];
    // Both objects leave the space before they are freed, so it never holds a dangling pointer.
    // The nulls mark the slot as empty for the destructor and the distance check.
    cpSpaceRemoveShape(space_, slot.shape);
    cpSpaceRemoveBody(space_, slot.body);
    cpShapeFree(slot.shape);
    cpBodyFree(slot.body);
    slot.body = nullptr;
    slot.shape = nullptr;
}

void ChipmunkFloor::poke(const BodyPoke& poke) {
    cpBody* body = bodies_[static_cast<std::size_t>(poke.id)].body;
    if (poke.moved) {
        cpBodySetPosition(body, cpv(poke.x, poke.y));
        // Chipmunk refreshes the shapes of moving bodies in each step but not those of static
        // ones, so a moved static body would still collide at its old place. Reindexing is
        // forbidden while the space is locked, as it is when a handler pokes.
        if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC && !cpSpaceIsLocked(space_)) {
            cpSpaceReindexShapesForBody(space_, body);
        }
    }
    if (poke.pushed) {
        cpBodySetVelocity(body, cpv(poke.vx, poke.vy));
    }
}

std::optional<bool> ChipmunkFloor::replayHandler(HandlerEffect::Phase phase, int first,
                                                 int second) {
    // The first effect that fits the phase and the pair is used and the search ends there. Needs
    // handled to be set, which step does before the space can call back.
    for (const HandlerEffect& effect : *handler_.handled) {
        if (effect.phase == phase && effect.first == first && effect.second == second) {
            for (const BodyPoke& p : effect.pokes) {
                poke(p);
            }
            return effect.overrules ? std::optional<bool>(effect.collide) : std::nullopt;
        }
    }
    return std::nullopt;
}

void ChipmunkFloor::step(std::size_t index) {
    const StepScript& step = script_.steps[index];
    for (int id : step.removed) {
        remove(id);
    }
    for (const BodyRecord& record : step.added) {
        add(record);
    }
    for (const BodyPoke& p : step.poked) {
        poke(p);
    }
    // Points into the script, not at a copy, and has to be set before cpSpaceStep, whose callbacks
    // read it.
    handler_.handled = &step.handled;
    cpSpaceStep(space_, script_.dt);
}

double ChipmunkFloor::distanceFromRecordedEnd() const {
    double farthest = 0;
    for (const BodyPlace& place : script_.finalPlaces) {
        cpBody* body = bodies_[static_cast<std::size_t>(place.id)].body;
        if (body == nullptr) {
            return INFINITY; // the recording still holds a body the floor took out
        }
        cpVect at = cpBodyGetPosition(body);
        // Keeps the largest single distance, not a sum: a body 3 off in x and 4 off in y counts as
        // 5. With no final places the result is 0.
        farthest = std::max(farthest, std::hypot(at.x - place.x, at.y - place.y));
    }
    return farthest;
}

} // namespace floors
