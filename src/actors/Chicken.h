#pragma once

// The player's chicken, shared by every level; relies on AnimatedActor.

#include "actors/AnimatedActor.h"

#include <span>

namespace coopdash {

// The player's character: one shared instance for the whole run. The level layer places it,
// tags it, adds it as a child and picks its state every frame; it has no step of its own.
class Chicken : public AnimatedActor {
public:
    // The shared chicken, created on the first call; null only if its creation failed (the
    // next call then tries again). It is never released.
    static Chicken* getInstance();

    // The game reaches the chicken only through getInstance; a chicken made directly is the
    // caller's to release.
    Chicken();
    bool init() override;
    const char* className() const override { return "Chicken"; }
    // The frames of its states, for a level to load before its first frame.
    static std::span<const StateAnimation> animations();

    void chickenRun();  // RUN, looping the run animation (nothing when already RUN)
    void chickenStay(); // STAY, looping the stay frame (nothing when already STAY)
    void chickenFly();  // FLY, the flap played once (nothing when already FLY)
    // Replays the flap once from its first frame and sets FLY, whatever the state was. The
    // argument is not used.
    void chickenFly(bool restart);

private:
    static Chicken* sharedChicken_;
};

} // namespace coopdash
