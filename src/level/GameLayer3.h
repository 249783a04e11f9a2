#pragma once

// Level 3 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 3: four clouds, three birds, red ones among the spawned.
class GameLayer3 : public NumberedLevelLayer<GameLayer3, 3> {
public:
    const char* className() const override { return "GameLayer3"; }
};

} // namespace coopdash
