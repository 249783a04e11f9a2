#pragma once

// The base of the numbered level classes: a factory and the table row of the number.

#include "level/LevelLayer.h"

namespace coopdash {

// What each numbered level class has: its factory and the table of its number.
template <class Self, int Number> class NumberedLevelLayer : public LevelLayer {
    static_assert(Number >= 1 && Number <= kLevelCount);

public:
    // Null when the level's table row has problems (the launch logged them): there is nothing
    // to build the level from.
    static Self* create() {
        if (findLevelTable(Number) == nullptr) {
            return nullptr;
        }
        return engine::createObject<Self>();
    }

protected:
    // Only create makes a level, once it has found the row.
    NumberedLevelLayer() : LevelLayer(*findLevelTable(Number)) {}
};

} // namespace coopdash
