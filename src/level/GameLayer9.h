#pragma once

// Level 9 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 9: blue birds and the eagle under fireworks.
class GameLayer9 : public NumberedLevelLayer<GameLayer9, 9> {
public:
    const char* className() const override { return "GameLayer9"; }
};

} // namespace coopdash
