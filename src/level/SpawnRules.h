#pragma once

// Which bird a spawn call adds, and where.

#include "level/LevelTable.h"

#include <cstddef>
#include <optional>

namespace coopdash {

class RandomDraws;

// A bird a spawn call adds: its class and its place.
struct SpawnPick {
    BirdClass birdClass;
    ScreenSpot place;
};

// The level's spawning: one timer after each defeat, kSpawnSeconds to its first call and between
// calls, each call adding a bird unless the list is full. No scene: the level layer runs the
// timer and puts the bird on stage.
class SpawnRules {
public:
    static constexpr float kSpawnSeconds = 3;

    // table: the level's, which outlives the rules; draws: the level's.
    SpawnRules(const LevelTable& table, RandomDraws& draws) : table_(table), draws_(draws) {}

    // The bird a call adds to a list of birdsNow: nothing, and no draw, at the level's cap; else
    // the class (a draw of kSpawnDraws when the odds offer more than one class), then the place
    // (a draw when there is more than one).
    std::optional<SpawnPick> next(std::size_t birdsNow);
    // How many times the timer repeats after its first call.
    unsigned repeats() const { return static_cast<unsigned>(table_.spawnCalls - 1); }

private:
    const LevelTable& table_;
    RandomDraws& draws_;
};

} // namespace coopdash
