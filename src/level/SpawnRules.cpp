// The spawned birds' classes and places.

#include "level/SpawnRules.h"

#include "level/RandomDraws.h"

namespace coopdash {

std::optional<SpawnPick> SpawnRules::next(std::size_t birdsNow) {
    if (birdsNow >= static_cast<std::size_t>(table_.spawnCap)) {
        return std::nullopt;
    }
    int k = 1;
    if (table_.spawnOdds.size() >= 2) {
        // A remainder of 0 to 9 becomes k of 1 to 10: 27 gives 8. This draw precedes the place's;
        // swapping them could change both picks for one seed.
        k = static_cast<int>(draws_.next() % kSpawnDraws) + 1;
    }
    BirdClass birdClass = spawnClassFor(table_, k);
    return SpawnPick{birdClass, table_.spawnPlaces[draws_.index(table_.spawnPlaces.size())]};
}

} // namespace coopdash
