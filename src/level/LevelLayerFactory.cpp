// The factory of every level layer, by number; its entries match the level table's rows.

#include "level/LevelLayerFactory.h"

#include "level/GameLayer1.h"
#include "level/GameLayer2.h"
#include "level/GameLayer3.h"
#include "level/GameLayer4.h"
#include "level/GameLayer5.h"
#include "level/GameLayer6.h"
#include "level/GameLayer7.h"
#include "level/GameLayer8.h"
#include "level/GameLayer9.h"
#if COOPDASH_SCRATCH_LEVEL
#include "level/ScratchLevelLayer.h"
#endif

#include <iterator>

namespace coopdash {

namespace {
template <class Level> LevelLayer* create() {
    return Level::create();
}

// One entry a level, level 1 first: as many as the table has rows (the assertion checks).
LevelLayer* (*const kFactories[])() = {
    &create<GameLayer1>,        &create<GameLayer2>, &create<GameLayer3>,
    &create<GameLayer4>,        &create<GameLayer5>, &create<GameLayer6>,
    &create<GameLayer7>,        &create<GameLayer8>, &create<GameLayer9>,
#if COOPDASH_SCRATCH_LEVEL
    &create<ScratchLevelLayer>,
#endif
};
static_assert(std::size(kFactories) == kLevelCount,
              "the level factory's entries and kLevelCount (LevelTable.h) differ: a new level "
              "needs a row, a factory entry and the count raised (docs/levels.md)");
} // namespace

LevelLayer* createLevelLayer(int number) {
    // A row with problems has no table to build from (findLevelTable logs nothing: launch did).
    if (findLevelTable(number) == nullptr) {
        return nullptr;
    }
    return kFactories[static_cast<std::size_t>(number - 1)]();
}

} // namespace coopdash
