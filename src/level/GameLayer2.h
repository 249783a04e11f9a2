#pragma once

// Level 2 as a class of its own: the one level that changes its weather.

#include "level/NumberedLevelLayer.h"

namespace coopdash {

// Level 2: two clouds, two birds, and weather that an egg surprise can change.
class GameLayer2 : public NumberedLevelLayer<GameLayer2, 2> {
public:
    const char* className() const override { return "GameLayer2"; }

    // One draw of four: snow, fireworks or rain alone is shown, or none of them.
    bool weatherChange() override;
};

} // namespace coopdash
