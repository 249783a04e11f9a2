#pragma once

// The shield's sprite over the chicken: shown, hidden and blinking before it ends.

#include "level/ShieldBlink.h"

namespace engine {
class Node;
}

namespace coopdash {

// The shield sprite of one level layer (its child with TAG_DEFEND, LevelScenery makes it). A
// picture only: the layer's own timer ends the shield and the lives' rules say whether it is up;
// this shows it, and blinks it over its last 1.5 s.
class ShieldPicture {
public:
    // layer: the level layer the shield is a child of, which owns this.
    explicit ShieldPicture(engine::Node& layer) : layer_(layer) {}

    // Shows a shield of this many seconds from now; alreadyOn: one is on, and it keeps its end.
    void raise(float seconds, bool alreadyOn);
    void hide();
    // One frame of the level: the blink follows the shield's timer, shown or not.
    void frame();

private:
    void show(bool shown);

    engine::Node& layer_;
    ShieldBlink blink_;
};

} // namespace coopdash
