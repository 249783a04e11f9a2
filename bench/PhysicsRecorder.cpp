// Recording bodies, the game's changes to them and its contact verdicts from Chipmunk's
// bodies and arbiters.

#include "PhysicsRecorder.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <chipmunk/chipmunk.h>

namespace bench {

namespace {

// Turns a running Chipmunk world into a script of bodies and steps. The constructor copies the
// space's settings, puts begin and separate in front of the world's own contact handlers and asks
// to hear each step. beforeStep compares the world with what afterStep saved last, and so finds
// bodies that joined or left and changes made between steps. Inside a step, the two handlers
// photograph the bodies, call the world's handler and keep what it changed, filed under the step
// beforeStep has just pushed. Ids are indexes into known_ and are shared by all these parts;
// take() ends the recording and hands the script over.
floors::BodyRecord recordOf(int id, const engine::PhysicsBody& body) {
    cpBody* chipmunk = body.chipmunkBody();
    const engine::PhysicsShape& box = *body.getShape(0);
    cpShape* shape = box.chipmunkShape();
    cpShapeFilter filter = cpShapeGetFilter(shape);
    floors::BodyRecord record;
    record.id = id;
    record.dynamic = cpBodyGetType(chipmunk) == CP_BODY_TYPE_DYNAMIC;
    record.mass = cpBodyGetMass(chipmunk);
    record.moment = cpBodyGetMoment(chipmunk);
    record.width = box.getSize().width;
    record.height = box.getSize().height;
    cpVect position = cpBodyGetPosition(chipmunk);
    cpVect velocity = cpBodyGetVelocity(chipmunk);
    record.x = position.x;
    record.y = position.y;
    record.vx = velocity.x;
    record.vy = velocity.y;
    record.damping = body.getLinearDamping();
    record.elasticity = cpShapeGetElasticity(shape);
    record.friction = cpShapeGetFriction(shape);
    record.filterCategories = static_cast<std::uint32_t>(filter.categories);
    record.filterMask = static_cast<std::uint32_t>(filter.mask);
    record.category = body.getCategoryBitmask();
    record.collision = body.getCollisionBitmask();
    record.contactTest = body.getContactTestBitmask();
    return record;
}

// Exact on purpose: an untouched body gives back the very doubles that were saved, so any
// difference at all means something wrote to it.
bool operator!=(cpVect a, cpVect b) {
    return a.x != b.x || a.y != b.y;
}

// Chipmunk's callbacks are plain functions, and their data argument belongs to the world's
// handler, so they find the recorder through this pointer. It is the reason only one recorder can
// run at a time.
PhysicsRecorder* recording = nullptr; // the one whose world's handler calls begin()

const engine::PhysicsBody* bodyOf(cpShape* shape) {
    const auto* box = static_cast<const engine::PhysicsShape*>(cpShapeGetUserData(shape));
    return box != nullptr ? box->getBody() : nullptr;
}

} // namespace

// The world must outlive the recording, since stopRecording() goes back to its space.
PhysicsRecorder::PhysicsRecorder(const engine::PhysicsWorld& world) : world_(world) {
    cpSpace* space = world.chipmunkSpace();
    cpVect gravity = cpSpaceGetGravity(space);
    script_.gravityX = gravity.x;
    script_.gravityY = gravity.y;
    script_.iterations = cpSpaceGetIterations(space);
    script_.collisionSlop = cpSpaceGetCollisionSlop(space);
    script_.collisionBias = cpSpaceGetCollisionBias(space);
    script_.collisionPersistence = cpSpaceGetCollisionPersistence(space);
    // Chipmunk returns the space's single default handler here, so the world's functions have to
    // be read from it before they are overwritten.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space);
    worldBegin_ = handler->beginFunc;
    worldSeparate_ = handler->separateFunc;
    handler->beginFunc = begin;
    handler->separateFunc = separate;
    recording = this;
    watchSteps(this);
}

PhysicsRecorder::~PhysicsRecorder() {
    stopRecording();
}

// Reached from both take() and the destructor; the flag makes the second call do nothing, so a
// handler or watcher installed after take() is left alone.
void PhysicsRecorder::stopRecording() {
    if (!recording_) {
        return;
    }
    recording_ = false;
    watchSteps(nullptr);
    recording = nullptr;
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(world_.chipmunkSpace());
    handler->beginFunc = worldBegin_;
    handler->separateFunc = worldSeparate_;
}

// Bodies 7 and 3 come out as first 3, second 7, whichever order Chipmunk has them in. On false,
// first and second are left as they were.
bool PhysicsRecorder::pairOf(cpArbiter* arbiter, int& first, int& second) const {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    auto idA = ids_.find(bodyOf(a));
    auto idB = ids_.find(bodyOf(b));
    if (idA == ids_.end() || idB == ids_.end()) {
        return false;
    }
    first = std::min(idA->second, idB->second);
    second = std::max(idA->second, idB->second);
    return true;
}

void PhysicsRecorder::noteBodies() {
    // An absent body's entry may be stale, which does no harm because changedBodies() skips absent
    // bodies too.
    noted_.resize(known_.size());
    for (std::size_t id = 0; id < known_.size(); ++id) {
        if (known_[id].present) {
            cpBody* body = known_[id].body->chipmunkBody();
            noted_[id] = {cpBodyGetPosition(body), cpBodyGetVelocity(body)};
        }
    }
}

std::vector<floors::BodyPoke> PhysicsRecorder::changedBodies() const {
    std::vector<floors::BodyPoke> pokes;
    for (std::size_t id = 0; id < noted_.size(); ++id) {
        if (!known_[id].present) {
            continue;
        }
        cpBody* body = known_[id].body->chipmunkBody();
        cpVect position = cpBodyGetPosition(body);
        cpVect velocity = cpBodyGetVelocity(body);
        floors::BodyPoke poke{static_cast<int>(id),
                              position != noted_[id].first,
                              position.x,
                              position.y,
                              velocity != noted_[id].second,
                              velocity.x,
                              velocity.y};
        if (poke.moved || poke.pushed) {
            pokes.push_back(poke);
        }
    }
    return pokes;
}

// Drops a handler call that changed nothing, so the script holds just the effects a replay could
// not work out from the masks. The effect goes to the latest step; before the first step there is
// none to hold it.
void PhysicsRecorder::keep(floors::HandlerEffect effect) {
    if ((effect.overrules || !effect.pokes.empty()) && !script_.steps.empty()) {
        script_.steps.back().handled.push_back(std::move(effect));
    }
}

cpBool PhysicsRecorder::begin(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
    PhysicsRecorder& self = *recording;
    floors::HandlerEffect effect;
    effect.phase = floors::HandlerEffect::Phase::Begin;
    bool known = self.pairOf(arbiter, effect.first, effect.second);
    // The masks' verdict is read before the game's handler runs: it may take a body out.
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    const engine::PhysicsBody* bodyA = bodyOf(a);
    const engine::PhysicsBody* bodyB = bodyOf(b);
    // Both directions must agree. With A in category 2 colliding with 4, and B in category 4
    // colliding with 1, B suits A but 2 & 1 is 0, so the masks say no.
    bool masks = bodyA != nullptr && bodyB != nullptr &&
                 (bodyA->getCategoryBitmask() & bodyB->getCollisionBitmask()) != 0 &&
                 (bodyB->getCategoryBitmask() & bodyA->getCollisionBitmask()) != 0;
    // Must come right before the world's handler, so that the difference found afterwards is that
    // handler's work and not the solver's.
    self.noteBodies();
    cpBool verdict = self.worldBegin_(arbiter, space, data);
    if (known) {
        effect.overrules = (verdict != 0) != masks;
        effect.collide = verdict != 0;
        effect.pokes = self.changedBodies();
        self.keep(std::move(effect));
    }
    // The world's own verdict is passed on unchanged, even for an unknown pair, so recording does
    // not alter the game.
    return verdict;
}

// Works as begin() does, but a separation has no verdict, so only moved or pushed bodies make it
// worth keeping.
void PhysicsRecorder::separate(cpArbiter* arbiter, cpSpace* space, cpDataPointer data) {
    PhysicsRecorder& self = *recording;
    floors::HandlerEffect effect;
    effect.phase = floors::HandlerEffect::Phase::Separate;
    bool known = self.pairOf(arbiter, effect.first, effect.second);
    self.noteBodies();
    self.worldSeparate_(arbiter, space, data);
    if (known) {
        effect.pokes = self.changedBodies();
        self.keep(std::move(effect));
    }
}

// The next id is the size of known_, which keeps ids and indexes equal. Entries are not erased, so
// a body that leaves and comes back gets its old id.
int PhysicsRecorder::idOf(engine::PhysicsBody* body) {
    auto [found, fresh] = ids_.try_emplace(body, static_cast<int>(known_.size()));
    if (fresh) {
        known_.push_back({body});
    }
    return found->second;
}

void PhysicsRecorder::beforeStep(cpSpace* space, double dt) {
    // The hook hears steps of any space, so those of other worlds are ignored.
    if (space != world_.chipmunkSpace()) {
        return;
    }
    script_.dt = dt;
    floors::StepScript step;
    for (Known& known : known_) {
        known.seen = false;
    }
    for (engine::PhysicsBody* body : world_.getBodies()) {
        if (body->getShape(0) == nullptr) {
            continue; // nothing to collide with: it takes no part in the step's work
        }
        int id = idOf(body);
        // Taken after idOf(), which may grow known_ and move its elements.
        Known& known = known_[static_cast<std::size_t>(id)];
        known.seen = true;
        // A joining body is written down whole. Its saved position and velocity are unset or date
        // from before it left, so they must not be compared.
        if (!known.present) {
            known.present = true;
            step.added.push_back(recordOf(id, *body));
            continue;
        }
        cpVect position = cpBodyGetPosition(body->chipmunkBody());
        cpVect velocity = cpBodyGetVelocity(body->chipmunkBody());
        floors::BodyPoke poke;
        poke.id = id;
        // A body saved at x 100 and now at 120 with the same velocity gives moved true, x 120 and
        // pushed false.
        poke.moved = position != known.position;
        poke.x = position.x;
        poke.y = position.y;
        poke.pushed = velocity != known.velocity;
        poke.vx = velocity.x;
        poke.vy = velocity.y;
        if (poke.moved || poke.pushed) {
            step.poked.push_back(poke);
        }
    }
    // Present but not seen means the body left the world, or lost its shape, since the last step.
    for (std::size_t id = 0; id < known_.size(); ++id) {
        if (known_[id].present && !known_[id].seen) {
            known_[id].present = false;
            step.removed.push_back(static_cast<int>(id));
        }
    }
    // Pushed before the step's contacts are handled, because keep() files their effects under the
    // last step in the list.
    script_.steps.push_back(std::move(step));
}

void PhysicsRecorder::afterStep(cpSpace* space) {
    if (space != world_.chipmunkSpace()) {
        return;
    }
    for (Known& known : known_) {
        if (known.present) {
            // This is the baseline for the next beforeStep(): the solver's own movement is
            // absorbed here and is not mistaken for a change by the game.
            known.position = cpBodyGetPosition(known.body->chipmunkBody());
            known.velocity = cpBodyGetVelocity(known.body->chipmunkBody());
        }
    }
}

// Final places are those saved by the last afterStep(). The script is moved out, so this is to be
// called once.
floors::PhysicsScript PhysicsRecorder::take() {
    stopRecording();
    script_.finalPlaces.clear();
    for (std::size_t id = 0; id < known_.size(); ++id) {
        if (known_[id].present) {
            script_.finalPlaces.push_back(
                {static_cast<int>(id), known_[id].position.x, known_[id].position.y});
        }
    }
    return std::move(script_);
}

} // namespace bench
