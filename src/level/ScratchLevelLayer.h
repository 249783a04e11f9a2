#pragma once

// The scratch level after the last, built only by the test build that proves a level can be
// added (CMake's COOPDASH_SCRATCH_LEVEL; docs/levels.md walks through the same steps).

#include "level/NumberedLevelLayer.h"

namespace coopdash {

class ScratchLevelLayer : public NumberedLevelLayer<ScratchLevelLayer, kLevelCount> {
public:
    const char* className() const override { return "ScratchLevelLayer"; }
};

} // namespace coopdash
