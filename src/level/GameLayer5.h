#pragma once

// Level 5 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 5: two clouds above each other in the rain.
class GameLayer5 : public NumberedLevelLayer<GameLayer5, 5> {
public:
    const char* className() const override { return "GameLayer5"; }
};

} // namespace coopdash
