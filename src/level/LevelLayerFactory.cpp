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

#include <array>

namespace coopdash {

namespace {
template <class Level> LevelLayer* create() {
    return Level::create();
}

const std::array<LevelLayer* (*)(), kLevelCount> kFactories{
    &create<GameLayer1>, &create<GameLayer2>, &create<GameLayer3>,
    &create<GameLayer4>, &create<GameLayer5>, &create<GameLayer6>,
    &create<GameLayer7>, &create<GameLayer8>, &create<GameLayer9>,
};
} // namespace

LevelLayer* createLevelLayer(int number) {
    if (number < 1 || number > kLevelCount) {
        return nullptr;
    }
    return kFactories[static_cast<std::size_t>(number - 1)]();
}

} // namespace coopdash
