#pragma once

// Everything in which one level differs from another, the level count, and the table's check.

#include "level/ScreenSpot.h"

#include <limits>
#include <string>
#include <vector>

namespace coopdash {

// The three enemy bird classes a level can put on stage.
enum class BirdClass { Normal, Red, Blue };

// Whether a level has one weather effect, and whether it shows from the start.
enum class WeatherShown { Absent, Hidden, Shown };

// The outcomes of the egg surprise. WeatherChange needs a level that can change its weather.
enum class Surprise { SlowBirds, Shield, WeatherChange, ExtraLife };

struct CloudPlan {
    const char* picture;
    ScreenSpot place;
};

struct FlockBird {
    BirdClass birdClass;
    ScreenSpot place;
};

// A spawned bird's class for the draw k = 1 to kSpawnDraws: this class when k <= upTo (and above
// the previous row's upTo).
struct SpawnOdds {
    BirdClass birdClass;
    int upTo;
};

// Everything in which one level differs from the others; the level layer does the rest alike.
// Where a list offers a choice (spawn classes, spawn places, rebirth spots), the level draws from
// lrand48 only when the list has more than one entry. The egg surprise is the exception: it
// always draws, whatever the number of its outcomes.
struct LevelTable {
    static constexpr int kNoCap = std::numeric_limits<int>::max();

    int number;        // 1 for the first level
    int birdsToDefeat; // the level is won when this many have been beaten
    ScreenSpot chickenStart;
    std::vector<CloudPlan> clouds; // in the order they are added
    WeatherShown snow;
    WeatherShown fireworks;
    WeatherShown rain;
    std::vector<FlockBird> flock; // the starting birds, in the order they are added
    bool seedFlock;               // starting birds begin with their height as last vertical speed
    bool eagle;
    int spawnCap; // a spawn call adds nothing while the bird list holds this many
    std::vector<SpawnOdds> spawnOdds;
    std::vector<ScreenSpot> spawnPlaces;
    bool seedSpawned;
    int spawnCalls; // calls of one spawn timer, 3 s apart, the first 3 s after a defeat
    std::vector<ScreenSpot> rebirthSpots;
    std::vector<Surprise> surprises; // in the order of the draw's values
};

// A test build may add one scratch level after the last (CMake's COOPDASH_SCRATCH_LEVEL, see
// docs/levels.md); the game's own build never does.
#ifndef COOPDASH_SCRATCH_LEVEL
#define COOPDASH_SCRATCH_LEVEL 0
#endif

// The number of levels, the one place it is written. The rows of the table (LevelTable.cpp)
// and the entries of the factory (LevelLayerFactory.cpp) are checked against it when they
// compile; level selection, the progress rules and the tests read it.
inline constexpr int kLevelCount = 9 + COOPDASH_SCRATCH_LEVEL;

// The highest draw of the spawn odds: the last row's upTo.
inline constexpr int kSpawnDraws = 10;

// The class the spawn odds give for a draw k of 1 to kSpawnDraws.
BirdClass spawnClassFor(const LevelTable& table, int k);

// What is wrong with the table of this row (0 for level 1), one message per fault naming the
// row and the field: a number that is not row + 1, no birds to defeat, spawn odds that do not
// ascend to kSpawnDraws, an empty list of spawn odds, spawn places, rebirth spots or surprises.
std::vector<std::string> levelTableProblems(const LevelTable& table, int row);

// The problems of every row, found once, at the first call (the application's launch asks,
// and logs them).
const std::vector<std::string>& levelTableProblems();

// The table of level number (1 to kLevelCount); null for any other number and for a row with
// problems.
const LevelTable* findLevelTable(int number);

} // namespace coopdash
