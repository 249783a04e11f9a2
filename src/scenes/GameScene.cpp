#include "scenes/GameScene.h"

#include "platform/physics/PhysicsWorld.h"

namespace coopdash {

bool GameScene::init() {
    if (!Scene::initWithPhysics()) {
        return false;
    }
    getPhysicsWorld()->setGravity({0, -500});
    return true;
}

} // namespace coopdash
