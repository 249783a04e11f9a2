// The eagle's patrol across the visible area.

#include "actors/Eagle.h"

#include "actors/ActorLookTable.h"
#include "actors/BirdAnimations.h"
#include "platform/physics/PhysicsBody.h"
#include "vocabulary/VisibleArea.h"

#include <nlohmann/json.hpp>

namespace coopdash {

namespace {

constexpr int kPatrolSpeed = 70;          // points a second
constexpr float kTurnInset = 20;          // points from each side of the visible area
constexpr float kHeightAboveCentre = 195; // points
constexpr engine::Color3 kTint{255, 127, 0};

} // namespace

Eagle::Eagle() : AnimatedActor(kBirdAnimations), speed_(kPatrolSpeed) {}

bool Eagle::init() {
    if (!Sprite::init()) {
        return false;
    }
    area_ = VisibleArea::current();
    applyLook(*this, kBirdLook);
    setColor(kTint);
    birdFly();
    scheduleUpdate();
    return true;
}

void Eagle::birdFly() {
    switchTo(FLY, Playback::Loop);
}

// Collisions may push the eagle within a frame; every step puts it back on its course. On a
// turning line itself it keeps its direction.
void Eagle::update(float) {
    float x = getPositionX();
    if (x < area_.ox + kTurnInset) {
        speed_ = kPatrolSpeed;
        setFlippedX(false);
    } else if (x > area_.ox + area_.w - kTurnInset) {
        speed_ = -kPatrolSpeed;
        setFlippedX(true);
    }
    getPhysicsBody()->setVelocity({static_cast<float>(speed_), 0});
    setPositionY(area_.cy + kHeightAboveCentre);
}

void Eagle::describeState(nlohmann::json& state) const {
    AnimatedActor::describeState(state);
    state["speed"] = speed_;
}

} // namespace coopdash
