// The enemy birds' flight, speeds and animations.

#include "actors/EnemyBird.h"

#include "actors/ActorLookTable.h"
#include "actors/BirdAnimations.h"
#include "platform/physics/PhysicsBody.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace coopdash {

namespace {

// One chance in kMoveOdds per frame for each horizontal move, one in kHopOdds for a hop.
constexpr long kMoveOdds = 80;
constexpr long kHopOdds = 16;
constexpr long kHopDraw = 1;
constexpr float kHopVelocity = 115; // points a second, upwards
// A change of vertical velocity beyond this (points a second) in one frame means the bird is in
// the air.
constexpr float kFlyThreshold = 6;

struct HorizontalMove {
    long draw;
    int direction;
    bool sprint;
};
constexpr HorizontalMove kMoves[] = {
    {1, +1, false},
    {2, -1, false},
    {3, +1, true},
    {4, -1, true},
};

// Toward zero, and within int range whatever the physics hands back.
int truncateToInt(float value) {
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::fmax(-kLimit, std::fmin(kLimit, std::trunc(value))));
}

} // namespace

EnemyBird::EnemyBird(const BirdKind& kind) : AnimatedActor(kBirdAnimations), kind_(kind) {}

bool EnemyBird::init() {
    if (!Sprite::init()) {
        return false;
    }
    applyLook(*this, kBirdLook);
    birdRun();
    if (kind_.tint) {
        setColor(*kind_.tint);
    }
    scheduleUpdate();
    return true;
}

void EnemyBird::birdRun() {
    switchTo(RUN, Playback::Loop);
}

void EnemyBird::birdFly() {
    switchTo(FLY, Playback::Loop);
}

// The order of the two draws and of the steps is fixed: the level draws from the same
// sequence, so a seeded run depends on it.
void EnemyBird::update(float) {
    engine::PhysicsBody* body = getPhysicsBody();
    float velocityY = body->getVelocity().y;
    long moveDraw = lrand48() % kMoveOdds;
    long hopDraw = lrand48() % kHopOdds;
    moveAtRandom(moveDraw, hopDraw);
    animateByVerticalChange(velocityY);
    faceHorizontalVelocity();
    lastVelocityY_ = truncateToInt(velocityY);
}

void EnemyBird::moveAtRandom(long moveDraw, long hopDraw) {
    engine::PhysicsBody* body = getPhysicsBody();
    for (const HorizontalMove& move : kMoves) {
        if (move.draw != moveDraw || (move.sprint && !kind_.sprints)) {
            continue;
        }
        int speed = move.sprint ? kind_.speed + kBirdSprintBonus : kind_.speed;
        if (slowed_) {
            speed /= 2; // the egg surprise's slow-down: moves and sprints at half speed
        }
        body->setVelocity({static_cast<float>(move.direction * speed), body->getVelocity().y});
    }
    if (hopDraw == kHopDraw) {
        // A hop keeps the horizontal velocity the move may just have set.
        body->setVelocity({body->getVelocity().x, kHopVelocity});
    }
}

void EnemyBird::animateByVerticalChange(float velocityY) {
    float change = velocityY - static_cast<float>(lastVelocityY_);
    if (change < -kFlyThreshold || change > kFlyThreshold) {
        birdFly();
    } else if (change == 0) {
        birdRun();
    }
}

// The pictures face right; a bird standing still horizontally keeps its facing.
void EnemyBird::faceHorizontalVelocity() {
    float velocityX = getPhysicsBody()->getVelocity().x;
    if (velocityX > 0) {
        setFlippedX(false);
    } else if (velocityX < 0) {
        setFlippedX(true);
    }
}

void EnemyBird::describeState(nlohmann::json& state) const {
    AnimatedActor::describeState(state);
    state["speed"] = kind_.speed;
    state["lastVelocityY"] = lastVelocityY_;
}

} // namespace coopdash
