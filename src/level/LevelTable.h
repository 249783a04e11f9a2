#pragma once

#include "level/ScreenSpot.h"

#include <limits>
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

// A spawned bird's class for the draw k = 1..10: this class when k <= upTo (and above the
// previous row's upTo).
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

inline constexpr int kLevelCount = 9;

// The class the spawn odds give for a draw k of 1 to 10.
BirdClass spawnClassFor(const LevelTable& table, int k);

// The table of level number (1 to kLevelCount); null for any other number.
const LevelTable* findLevelTable(int number);

} // namespace coopdash
