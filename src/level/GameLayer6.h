#pragma once

// Level 6 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 6: a blue bird among the flock, in the snow.
class GameLayer6 : public NumberedLevelLayer<GameLayer6, 6> {
public:
    const char* className() const override { return "GameLayer6"; }
};

} // namespace coopdash
