#pragma once

// Level 4 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 4: red birds on two clouds under fireworks.
class GameLayer4 : public NumberedLevelLayer<GameLayer4, 4> {
public:
    const char* className() const override { return "GameLayer4"; }
};

} // namespace coopdash
