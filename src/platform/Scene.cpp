// Scenes with or without a physics world, and stepping that world.

#include "platform/Scene.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    if (!scene->initWithPhysics()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Engine::instance().getVisibleSize());
    return Node::init();
}

bool Scene::initWithPhysics() {
    if (!Scene::init()) {
        return false;
    }
    world_ = std::make_unique<PhysicsWorld>();
    return true;
}

Scene::Scene() = default;

Scene::~Scene() {
    // Children leave the world before it goes.
    removeAllChildren(true);
}

void Scene::stepPhysics(float dt) {
    if (world_ != nullptr && isRunning()) {
        world_->step(dt);
    }
}

} // namespace engine
