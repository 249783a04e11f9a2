#pragma once

#include "actors/ActorConventions.h"
#include "platform/Sprite.h"

namespace engine {
class Animate;
}

namespace coopdash {

// The one implementation of the enemy birds (NormalBird, RedBird, BlueBird): a sprite with a
// dynamic body that moves itself by random velocity changes every frame, drawing from the
// shared lrand48 sequence, and walks or flies by how its vertical velocity changes.
class EnemyBird : public engine::Sprite {
public:
    void birdRun(); // RUN, looping the walk (nothing when already RUN)
    void birdFly(); // FLY, looping the flight (nothing when already FLY)
    // The class's horizontal speed in points per second, whether slowed or not.
    int getSpeed() const;

    // The vertical velocity of the previous frame, truncated toward zero. The level may seed it
    // with the start height before the first frame.
    int getLastVelocityY() const;
    void setLastVelocityY(int velocityY);

    // Slowed birds make their horizontal moves and sprints at half speed; hops are unchanged.
    void setSlowed(bool slowed);
    bool isSlowed() const;

    ActionState getActionState() const;
    bool changeState(ActionState state);
    engine::Animate* createAnimate(ActionState state);
};

} // namespace coopdash
