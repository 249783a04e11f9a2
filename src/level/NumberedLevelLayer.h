#pragma once

// The base of the numbered level classes: a factory and the table row of the number.

#include "level/LevelLayer.h"

namespace coopdash {

// What each numbered level class has: its factory and the table of its number.
template <class Self, int Number> class NumberedLevelLayer : public LevelLayer {
    static_assert(Number >= 1 && Number <= kLevelCount);

public:
    static Self* create() { return engine::createObject<Self>(); }

protected:
    NumberedLevelLayer() : LevelLayer(*findLevelTable(Number)) {}
};

} // namespace coopdash
