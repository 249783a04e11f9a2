#pragma once

// The enemy bird class the three kinds share, each set apart by a BirdKind row.

#include "actors/AnimatedActor.h"
#include "actors/BirdKind.h"

namespace coopdash {

// The one implementation of the enemy birds (NormalBird, RedBird, BlueBird): a sprite with a
// dynamic body that moves itself by random velocity changes every frame, drawing from the
// shared lrand48 sequence, and walks or flies by how its vertical velocity changes.
class EnemyBird : public AnimatedActor {
public:
    bool init() override;

    void birdRun(); // RUN, looping the walk (nothing when already RUN)
    void birdFly(); // FLY, looping the flight (nothing when already FLY)
    // The class's horizontal speed in points per second, whether slowed or not.
    int getSpeed() const { return kind_.speed; }

    // The vertical velocity of the previous frame, truncated toward zero. The level may seed it
    // with the start height before the first frame.
    int getLastVelocityY() const { return lastVelocityY_; }
    void setLastVelocityY(int velocityY) { lastVelocityY_ = velocityY; }

    // Slowed birds make their horizontal moves and sprints at half speed; hops are unchanged.
    void setSlowed(bool slowed) { slowed_ = slowed; }
    bool isSlowed() const { return slowed_; }

    // The per-frame step: two draws of lrand48 every frame, whatever happens.
    void update(float dt) override;
    void describeState(nlohmann::json& state) const override;

protected:
    // kind: a static row of BirdKind.h.
    explicit EnemyBird(const BirdKind& kind);

private:
    void moveAtRandom(long moveDraw, long hopDraw);
    void animateByVerticalChange(float velocityY);
    void faceHorizontalVelocity();

    const BirdKind& kind_;
    int lastVelocityY_ = 0;
    bool slowed_ = false;
};

} // namespace coopdash
