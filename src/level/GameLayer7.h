#pragma once

// Level 7 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 7: every bird class and the eagle, in the snow.
class GameLayer7 : public NumberedLevelLayer<GameLayer7, 7> {
public:
    const char* className() const override { return "GameLayer7"; }
};

} // namespace coopdash
