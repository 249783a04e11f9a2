#pragma once

// The eagle: an enemy that patrols at one height across the visible area.

#include "actors/AnimatedActor.h"
#include "platform/Geometry.h"
#include "vocabulary/VisibleArea.h"

namespace coopdash {

// The unbeatable enemy of the later levels: patrols at a fixed height (195 above the visible
// centre), turning back 20 points inside each side of the visible area. Never slowed.
class Eagle : public AnimatedActor {
public:
    static Eagle* create() { return engine::createObject<Eagle>(); }
    Eagle();
    // Takes the visible area as it is now: the patrol keeps to it for the eagle's life.
    bool init() override;
    const char* className() const override { return "Eagle"; }

    void birdFly();
    int getSpeed() const { return speed_; } // +70 or -70

    // The per-frame step: turn at the lines, fly level at the patrol speed and height.
    void update(float dt) override;
    void describeState(nlohmann::json& state) const override;

private:
    int speed_;
    VisibleArea area_{}; // as captured at creation
};

} // namespace coopdash
