// The physics world on Chipmunk's space: the step, changes deferred past it, contact reports
// by mask, and the debug outlines.

#include "platform/physics/PhysicsWorld.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "platform/physics/ValueChecks.h"

#include <algorithm>
#include <chipmunk/chipmunk.h>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

// The solver: 10 iterations and 0.05 points of allowed overlap keep a box resting on another
// still, without visible sinking, at one step of 1/60 s a frame.
constexpr int kIterations = 10;
constexpr cpFloat kCollisionSlop = 0.05;

const Color3 kDynamicOutline{80, 255, 80};
const Color3 kStaticOutline{80, 160, 255};

// An arbiter whose begin was reported carries this mark, so its separate is reported too.
char reportedMark;

// A debug build of Chipmunk prints a banner on standard output at the first cpSpaceNew of a
// process. Standard output belongs to the scenario driver's dumps, so the banner goes nowhere.
cpSpace* newSpaceQuietly() {
    static bool bannerShown = false;
    if (bannerShown) {
        return cpSpaceNew();
    }
    bannerShown = true;
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int nowhere = open("/dev/null", O_WRONLY);
    bool redirected = saved >= 0 && nowhere >= 0 && dup2(nowhere, STDOUT_FILENO) >= 0;
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    if (redirected) {
        dup2(saved, STDOUT_FILENO);
    }
    for (int fd : {saved, nowhere}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    return space;
}

struct Pair {
    PhysicsShape* a;
    PhysicsShape* b;
    PhysicsBody* bodyA() const { return a->getBody(); }
    PhysicsBody* bodyB() const { return b->getBody(); }
    bool bothIn(const PhysicsWorld* world) const {
        return bodyA()->getWorld() == world && bodyB()->getWorld() == world;
    }
};

Pair pairOf(cpArbiter* arbiter) {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    return {static_cast<PhysicsShape*>(cpShapeGetUserData(a)),
            static_cast<PhysicsShape*>(cpShapeGetUserData(b))};
}

cpBool beginContact(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    cpArbiterSetUserData(arbiter, nullptr);
    Pair pair = pairOf(arbiter);
    if (!pair.bothIn(world)) {
        return cpFalse; // one of them left during this step
    }
    PhysicsBody* a = pair.bodyA();
    PhysicsBody* b = pair.bodyB();
    bool collide = (a->getCategoryBitmask() & b->getCollisionBitmask()) != 0 &&
                   (b->getCategoryBitmask() & a->getCollisionBitmask()) != 0;
    bool reported = (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 &&
                    (a->getContactTestBitmask() & b->getCategoryBitmask()) != 0;
    if (!reported) {
        return collide;
    }
    cpArbiterSetUserData(arbiter, &reportedMark);
    PhysicsContact contact(pair.a, pair.b);
    bool accepted = Engine::instance().input().contactBegin(contact, *world);
    // A body that a listener removed takes no part in the rest of the step.
    return collide && accepted && pair.bothIn(world);
}

void separateContact(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    if (cpArbiterGetUserData(arbiter) != &reportedMark) {
        return;
    }
    cpArbiterSetUserData(arbiter, nullptr);
    Pair pair = pairOf(arbiter);
    // A body that leaves the world ends its contacts silently.
    if (cpArbiterIsRemoval(arbiter) || !pair.bothIn(world)) {
        return;
    }
    PhysicsContact contact(pair.a, pair.b);
    Engine::instance().input().contactSeparate(contact, *world);
}

} // namespace

PhysicsWorld::PhysicsWorld() : space_(newSpaceQuietly()) {
    cpSpaceSetUserData(space_, this);
    cpSpaceSetIterations(space_, kIterations);
    cpSpaceSetCollisionSlop(space_, kCollisionSlop);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = beginContact;
    handler->separateFunc = separateContact;
    handler->userData = this;
    // Room for a busy level's bodies, so that play fills the lists rather than growing them.
    bodies_.reserve(kBodyRoom);
    pending_.reserve(kBodyRoom);
    syncing_.reserve(kBodyRoom);
}

PhysicsWorld::~PhysicsWorld() {
    stepping_ = false;
    std::vector<PhysicsBody*> bodies;
    bodies.swap(bodies_);
    std::vector<PhysicsBody*> pending;
    pending.swap(pending_);
    for (PhysicsBody* body : bodies) {
        body->setWorld(nullptr);
    }
    for (PhysicsBody* body : pending) {
        body->setSyncQueued(false);
    }
    // Out of the space before it goes; the bodies free their own Chipmunk objects.
    for (auto* list : {&bodies, &pending}) {
        for (PhysicsBody* body : *list) {
            body->syncWithSpace();
            body->release();
        }
    }
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (checked::finite(gravity, "PhysicsWorld::setGravity")) {
        gravity_ = gravity;
        cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
    }
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (body == nullptr || body->getWorld() == this) {
        return;
    }
    if (body->getWorld() != nullptr) {
        body->getWorld()->removeBody(body);
    }
    body->retain();
    bodies_.push_back(body);
    body->setWorld(this);
    body->syncWithSpace();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto found = std::find(bodies_.begin(), bodies_.end(), body);
    if (found == bodies_.end()) {
        return;
    }
    bodies_.erase(found);
    body->setWorld(nullptr);
    body->syncWithSpace();
    body->release();
}

void PhysicsWorld::syncAfterStep(PhysicsBody* body) {
    if (!body->isSyncQueued()) {
        body->retain();
        body->setSyncQueued(true);
        pending_.push_back(body);
    }
}

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        Log::warn("PhysicsWorld::step: called from inside a step; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt <= 0) {
        Log::warn("PhysicsWorld::step: dt " + std::to_string(dt) + " is not finite and > 0");
        return;
    }
    stepping_ = true;
    cpSpaceStep(space_, dt);
    stepping_ = false;
    syncing_.swap(pending_);
    for (PhysicsBody* body : syncing_) {
        body->setSyncQueued(false);
        body->syncWithSpace();
        body->release();
    }
    syncing_.clear();
}

void PhysicsWorld::debugDraw(Renderer& renderer) const {
    for (const PhysicsBody* body : bodies_) {
        if (const PhysicsShape* shape = body->getShape(0)) {
            Vec2 centre = body->getPosition();
            Size size = shape->getSize();
            renderer.strokeRect({{centre.x - size.width / 2, centre.y - size.height / 2}, size},
                                body->isDynamic() ? kDynamicOutline : kStaticOutline, 1);
        }
    }
}

} // namespace engine
