// Writing down every step of one physics world as a script the Chipmunk floor can replay.

#pragma once

#include "LinkHooks.h"
#include "floors/PhysicsScript.h"
#include "platform/Ref.h"

#include <chipmunk/chipmunk.h>
#include <unordered_map>
#include <vector>

namespace engine {
class PhysicsBody;
class PhysicsWorld;
} // namespace engine

namespace bench {

// Writes down every step of one physics world as a script the Chipmunk floor can replay: the
// bodies that joined and left, each change the game made to a body's place or velocity
// between two steps, and what the game's contact handler did inside a step (a verdict on a new
// contact that differs from the masks, bodies moved or pushed there): it listens in on the
// world's handler for that. Records from construction until take(); one recorder at a time.
class PhysicsRecorder final : public StepWatcher {
public:
    explicit PhysicsRecorder(const engine::PhysicsWorld& world);
    ~PhysicsRecorder() override;
    PhysicsRecorder(const PhysicsRecorder&) = delete;
    PhysicsRecorder& operator=(const PhysicsRecorder&) = delete;

    // The script so far, with where each body stands now; recording stops.
    floors::PhysicsScript take();

private:
    void beforeStep(cpSpace* space, double dt) override;
    void afterStep(cpSpace* space) override;
    // The world's own contact handlers, called through these.
    static cpBool begin(cpArbiter* arbiter, cpSpace* space, cpDataPointer data);
    static void separate(cpArbiter* arbiter, cpSpace* space, cpDataPointer data);
    void stopRecording();
    // The pair's ids, smaller first; false for a body the recording does not know.
    bool pairOf(cpArbiter* arbiter, int& first, int& second) const;
    // Each present body's place and velocity, into noted_, before a handler runs; after it,
    // the changes it made.
    void noteBodies();
    std::vector<floors::BodyPoke> changedBodies() const;
    void keep(floors::HandlerEffect effect);

    // A body seen in the world. It is held, so that no new body can take its address.
    struct Known {
        engine::RefPtr<engine::PhysicsBody> body;
        bool present = false; // in the space as of the last step
        bool seen = false;    // in the world at the step under way
        cpVect position{};
        cpVect velocity{};
    };
    int idOf(engine::PhysicsBody* body);

    const engine::PhysicsWorld& world_;
    floors::PhysicsScript script_;
    std::vector<Known> known_; // by id
    std::unordered_map<const engine::PhysicsBody*, int> ids_;
    cpCollisionBeginFunc worldBegin_ = nullptr;
    cpCollisionSeparateFunc worldSeparate_ = nullptr;
    std::vector<std::pair<cpVect, cpVect>> noted_; // by id: place and velocity
    bool recording_ = true;
};

} // namespace bench
