// The root node of what the screen shows, with its own physics world when made with physics.

#pragma once

#include "platform/Node.h"

#include <memory>

namespace engine {

class PhysicsWorld;

// The root of what the screen shows: placed at the visible area's corner, as large as the
// visible area. A scene made with physics owns a physics world for the bodies of its nodes.
class Scene : public Node {
public:
    static Scene* create() { return createObject<Scene>(); }
    static Scene* createWithPhysics();
    bool init() override;
    bool initWithPhysics();
    Scene();
    ~Scene() override;

    const char* className() const override { return "Scene"; }

    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }
    // Steps the physics world once, if the scene has one and runs.
    void stepPhysics(float dt);

private:
    std::unique_ptr<PhysicsWorld> world_;
};

} // namespace engine
