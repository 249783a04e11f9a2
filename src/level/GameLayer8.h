#pragma once

// Level 8 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 8: red birds and the eagle in the rain.
class GameLayer8 : public NumberedLevelLayer<GameLayer8, 8> {
public:
    const char* className() const override { return "GameLayer8"; }
};

} // namespace coopdash
