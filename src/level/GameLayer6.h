#pragma once

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 6: a blue bird among the flock, in the snow.
class GameLayer6 : public NumberedLevelLayer<GameLayer6, 6> {
public:
    const char* className() const override { return "GameLayer6"; }
};

} // namespace coopdash
