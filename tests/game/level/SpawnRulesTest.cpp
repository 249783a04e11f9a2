// Which bird a spawn call adds and where, without a scene: its draws, the cap, a list's index draw.

#include "level/SpawnRules.h"

#include "game/level/ListedDraws.h"

#include <gtest/gtest.h>

namespace {

using coopdash::BirdClass;
using coopdash::LevelTable;
using coopdash::ScreenEdge;
using coopdash::ScreenSpot;
using coopdash::SpawnRules;

// Builds a table in which only the odds, places, cap and number of spawn calls vary; the other
// fields get fixed fillers so that a test states just what a spawn depends on. The named fields
// have to stay in the order in which LevelTable declares them, or this does not compile.
LevelTable tableWith(std::vector<coopdash::SpawnOdds> odds, std::vector<ScreenSpot> places, int cap,
                     int calls = 4) {
    const ScreenSpot corner{ScreenEdge::Low, ScreenEdge::Low};
    return {.number = 1,
            .birdsToDefeat = 1,
            .chickenStart = corner,
            .clouds = {},
            .snow = coopdash::WeatherShown::Absent,
            .fireworks = coopdash::WeatherShown::Absent,
            .rain = coopdash::WeatherShown::Absent,
            .flock = {},
            .seedFlock = false,
            .eagle = false,
            .spawnCap = cap,
            .spawnOdds = std::move(odds),
            .spawnPlaces = std::move(places),
            .seedSpawned = false,
            .spawnCalls = calls,
            .rebirthSpots = {corner},
            .surprises = {coopdash::Surprise::Shield}};
}

TEST(SpawnRules, ClassThenPlaceAreDrawnOnlyWhereThereIsAChoice) {
    const ScreenSpot a{ScreenEdge::Low, ScreenEdge::Centre};
    // The offsets from the edges make the three places differ in both coordinates, so a pick of
    // the wrong one cannot pass.
    const ScreenSpot b{ScreenEdge::High + 5, ScreenEdge::Centre - 10};
    const ScreenSpot c{ScreenEdge::Centre, ScreenEdge::High - 7};
    const LevelTable one = tableWith({{BirdClass::Normal, 10}}, {a}, 3);
    // The odds are running upper bounds out of 10, not weights: draws 1 to 5 give Normal, 6 to 8
    // Red, 9 and 10 Blue.
    const LevelTable three = tableWith(
        {{BirdClass::Normal, 5}, {BirdClass::Red, 8}, {BirdClass::Blue, 10}}, {a, b, c}, 3);
    const LevelTable uncapped = tableWith({{BirdClass::Red, 10}}, {a, b}, LevelTable::kNoCap);
    struct Case {
        const char* name;
        const LevelTable& table;
        std::size_t birdsNow;
        std::vector<long> draws;
        std::optional<BirdClass> birdClass;
        ScreenSpot place;
    };
    // The first listed draw picks the class as its value modulo 10 plus 1, the next the place as
    // its value modulo the number of places. With {14, 4}: 14 % 10 + 1 = 5, still Normal, and 4 %
    // 3 = 1, place b.
    for (const Case& k : {
             Case{"one class, one place: no draw", one, 0, {}, BirdClass::Normal, a},
             Case{"at the cap: nothing, no draw", one, 3, {}, std::nullopt, a},
             Case{"above the cap", three, 4, {}, std::nullopt, a},
             Case{"draw 1 of 10 and the first place", three, 2, {0, 3}, BirdClass::Normal, a},
             Case{"draw 5 of 10: the first class's last", three, 0, {14, 4}, BirdClass::Normal, b},
             Case{"draw 6 of 10", three, 0, {5, 2}, BirdClass::Red, c},
             Case{"draw 8 of 10", three, 0, {17, 0}, BirdClass::Red, a},
             Case{"draw 9 of 10", three, 0, {8, 1}, BirdClass::Blue, b},
             Case{"draw 10 of 10", three, 0, {2147483639, 1}, BirdClass::Blue, b},
             Case{"no cap, one class, two places", uncapped, 1000, {7}, BirdClass::Red, b},
         }) {
        ListedDraws draws(k.draws);
        SpawnRules rules(k.table, draws);
        std::optional<coopdash::SpawnPick> pick = rules.next(k.birdsNow);
        // Checks the count both ways: a draw too many would shift all later random results of a
        // level, a draw too few would mean that a choice was skipped.
        EXPECT_EQ(draws.taken(), k.draws.size()) << k.name;
        // Has to be an ASSERT, since the block below dereferences the expected class whenever
        // there is a pick.
        ASSERT_EQ(pick.has_value(), k.birdClass.has_value()) << k.name;
        if (pick) {
            EXPECT_EQ(pick->birdClass, *k.birdClass) << k.name;
            EXPECT_EQ(pick->place.in({0, 0, 272, 480, 136, 240}),
                      k.place.in({0, 0, 272, 480, 136, 240}))
                << k.name;
        }
    }
}

TEST(SpawnRules, TheTimerRepeatsOneTimeFewerThanItsCalls) {
    ListedDraws draws;
    for (int calls : {1, 3, 4}) {
        const LevelTable table =
            tableWith({{BirdClass::Normal, 10}}, {{ScreenEdge::Low, ScreenEdge::Low}}, 3, calls);
        // The first call is not a repeat: 4 calls give 3 repeats, and a single call gives 0.
        EXPECT_EQ(SpawnRules(table, draws).repeats(), static_cast<unsigned>(calls - 1));
    }
}

} // namespace

namespace {

// Values 7, 8, 9, ... for the index that the spawn place and the rebirth spot draw.
class CountingDraws final : public coopdash::RandomDraws {
public:
    // Counts up by one per draw, so the field also tells how many draws were made: still 7 means
    // none.
    long next() override { return value++; }
    long value = 7;
};

TEST(RandomDraws, AnIndexDrawsOnlyWhereThereIsAChoice) {
    CountingDraws draws;
    // An empty list yields 0 without a draw, and so without a modulo by zero; the caller cannot
    // tell this 0 from a valid index.
    EXPECT_EQ(draws.index(0), 0u);
    EXPECT_EQ(draws.index(1), 0u);
    EXPECT_EQ(draws.value, 7) << "no choice, no draw";
    EXPECT_EQ(draws.index(3), 1u);  // 7 % 3
    EXPECT_EQ(draws.index(2), 0u);  // 8 % 2
    EXPECT_EQ(draws.index(10), 9u); // 9 % 10
}

} // namespace
