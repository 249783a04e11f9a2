#pragma once

// Level 1 as a class of its own, run from its table row.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 1: one bird at a time on one cloud, three to beat.
class GameLayer1 : public NumberedLevelLayer<GameLayer1, 1> {
public:
    const char* className() const override { return "GameLayer1"; }
};

} // namespace coopdash
