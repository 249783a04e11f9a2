// Putting the level's birds and eggs on stage, and taking them off.

#include "level/LevelCast.h"

#include "actors/BlueBird.h"
#include "actors/Eagle.h"
#include "actors/NormalBird.h"
#include "actors/RedBird.h"
#include "level/SteeringRules.h"
#include "platform/physics/PhysicsBody.h"

namespace coopdash {

namespace {
// Behind the chicken and the starting flock at 0, in front of birds spawned later at -2.
constexpr int kEggZ = -1;
// How far past the left or right edge a body goes before the wrap carries it over, in points.
constexpr float kChickenAndBirdWrapMargin = 15;
constexpr float kEggWrapMargin = 2;
} // namespace

LevelCast::LevelCast(engine::Node& layer, std::size_t birdRoom, std::size_t eggRoom)
    : layer_(layer) {
    birds_.reserve(birdRoom);
    eggs_.reserve(eggRoom);
}

void LevelCast::addStartingFlock(const LevelTable& table, const VisibleArea& area, bool slowed) {
    for (const FlockBird& plan : table.flock) {
        addBird(plan.birdClass, plan.place.in(area), table.seedFlock, 0, slowed);
    }
    // The eagle gets the birds' tag, so its contacts with the chicken are paired like theirs. It
    // stays out of birds_, so setSlowed and wrap pass it by and a search of the list gives -1: it
    // cannot be beaten.
    if (table.eagle) {
        if (Eagle* eagle = Eagle::create()) {
            eagle->setPositionX(area.cx); // the eagle keeps to its own height
            eagle->setTag(TAG_BIRD);
            layer_.addChild(eagle, 0);
        }
    }
}

void LevelCast::addBird(BirdClass birdClass, engine::Vec2 place, bool seeded, int z, bool slowed) {
    EnemyBird* bird = createEnemyBird(birdClass);
    if (bird == nullptr) {
        return;
    }
    bird->setPosition(place);
    // Needs the position set above. The cast drops the fraction: a bird placed at height 250.7
    // starts with 250.
    if (seeded) {
        bird->setLastVelocityY(static_cast<int>(bird->getPositionY()));
    }
    bird->setTag(TAG_BIRD);
    bird->setSlowed(slowed);
    birds_.pushBack(bird);
    layer_.addChild(bird, z);
}

void LevelCast::setSlowed(bool slowed) {
    for (EnemyBird* bird : birds_) {
        bird->setSlowed(slowed);
    }
}

void LevelCast::layEgg(const EnemyBird& bird) {
    Egg* egg = Egg::create();
    if (egg == nullptr) {
        return;
    }
    egg->setPosition(bird.getPosition());
    // Without a body on both sides there is no speed to hand over, and the egg is still laid.
    if (egg->getPhysicsBody() != nullptr && bird.getPhysicsBody() != nullptr) {
        egg->getPhysicsBody()->setVelocity(bird.getPhysicsBody()->getVelocity());
    }
    eggs_.pushBack(egg);
    layer_.addChild(egg, kEggZ, TAG_EGG);
}

void LevelCast::removeBird(std::size_t index) {
    // Off the layer while the index still finds this bird; once it is erased, the same index means
    // the bird after it.
    birds_.at(index)->removeFromParent(true);
    birds_.erase(index);
}

void LevelCast::removeEgg(std::size_t index) {
    eggs_.at(index)->removeFromParent(true);
    eggs_.erase(index);
}

void LevelCast::wrap(float width, engine::Node* chicken) {
    auto wrapOne = [width](engine::Node* node, float margin) {
        float x = wrappedX(node->getPositionX(), width, margin);
        // This runs for each node in each frame, so the position is written only when the wrap has
        // changed it.
        if (x != node->getPositionX()) {
            node->setPositionX(x);
        }
    };
    // Null once the chicken has left the layer; birds and eggs go on wrapping without it.
    if (chicken != nullptr) {
        wrapOne(chicken, kChickenAndBirdWrapMargin);
    }
    for (EnemyBird* bird : birds_) {
        wrapOne(bird, kChickenAndBirdWrapMargin);
    }
    for (Egg* egg : eggs_) {
        wrapOne(egg, kEggWrapMargin);
    }
}

EnemyBird* createEnemyBird(BirdClass birdClass) {
    switch (birdClass) {
    case BirdClass::Red:
        return RedBird::create();
    case BirdClass::Blue:
        return BlueBird::create();
    case BirdClass::Normal:
        // Normal shares the return below the switch with a value outside the enum, so there is a
        // bird to make for either.
        break;
    }
    return NormalBird::create();
}

} // namespace coopdash
