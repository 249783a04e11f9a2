#pragma once

// The burst shown where a bird was beaten or the chicken lost a life.

#include "level/KeptCue.h"
#include "platform/Geometry.h"

#include <vector>

namespace engine {
class Node;
}

namespace coopdash {

// The death-bond bursts of one level layer: a 0.6 s animation with TAG_DEATH_BOND, a child of
// the layer, that leaves when it ends. Pictures only, no play. The sprites are kept and shown
// again, so that play fills the room kept at the start rather than making new ones.
class DeathBursts {
public:
    // layer: the level layer they show in, which owns these bursts.
    explicit DeathBursts(engine::Node& layer);

    void show(engine::Vec2 point);
    // Takes away the oldest burst still shown; the end of each burst's animation calls it.
    void removeOldest();

private:
    engine::Node& layer_;
    std::vector<KeptCue> kept_;
};

} // namespace coopdash
