#pragma once

#include "actors/ActorConventions.h"
#include "platform/Sprite.h"

namespace engine {
class Animate;
}

namespace coopdash {

// The unbeatable enemy of the later levels: patrols at a fixed height (195 above the visible
// centre), turning back 20 points inside each side of the visible area. Never slowed.
class Eagle : public engine::Sprite {
public:
    static Eagle* create();
    const char* className() const override { return "Eagle"; }

    void birdFly();
    int getSpeed() const; // +70 or -70

    ActionState getActionState() const;
    bool changeState(ActionState state);
    engine::Animate* createAnimate(ActionState state);
};

} // namespace coopdash
