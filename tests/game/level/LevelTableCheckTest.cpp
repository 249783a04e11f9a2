// The start-up check of the level tables: every fault named by row and field.

#include "level/LevelLayerFactory.h"
#include "level/LevelTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using coopdash::LevelTable;

// The lookup counts levels from 1 and is closed at both ends: 0 and one past the last level give
// null, and the factory builds no layer for that same number either.
TEST(LevelTableCheck, TheGamesTablesHaveNoProblems) {
    EXPECT_EQ(coopdash::levelTableProblems(), std::vector<std::string>{});
    for (int level = 1; level <= coopdash::kLevelCount; ++level) {
        // A fatal check, because the next line dereferences the result.
        ASSERT_NE(coopdash::findLevelTable(level), nullptr) << level;
        EXPECT_EQ(coopdash::findLevelTable(level)->number, level);
    }
    EXPECT_EQ(coopdash::findLevelTable(0), nullptr);
    EXPECT_EQ(coopdash::findLevelTable(coopdash::kLevelCount + 1), nullptr);
    EXPECT_EQ(coopdash::createLevelLayer(coopdash::kLevelCount + 1), nullptr);
}

// Each case spoils one field of level 3's row (row 2) and names the one message expected.
TEST(LevelTableCheck, EachFaultIsNamedByRowAndField) {
    using coopdash::BirdClass;
    struct Case {
        std::function<void(LevelTable&)> spoil;
        std::string message;
    };
    const std::string row = "level table row 2 (level 3), ";
    // The first case spells its message out instead of using the shared prefix: the level in
    // brackets is read from the spoiled row, so it says 4 there too.
    const std::vector<Case> cases{
        {[](LevelTable& t) { t.number = 4; },
         "level table row 2 (level 4), number: is 4, not the row's 3"},
        {[](LevelTable& t) { t.birdsToDefeat = 0; }, row + "birdsToDefeat: must be at least 1"},
        {[](LevelTable& t) {
             // The second 6 repeats the first, so this case shows that the bounds must rise
             // strictly.
             t.spawnOdds = {{BirdClass::Normal, 6}, {BirdClass::Red, 6}, {BirdClass::Blue, 10}};
         },
         row + "spawnOdds: upTo 6 does not ascend within 1 to 10"},
        {[](LevelTable& t) {
             t.spawnOdds = {{BirdClass::Normal, 0}, {BirdClass::Red, 10}};
         },
         row + "spawnOdds: upTo 0 does not ascend within 1 to 10"},
        {[](LevelTable& t) {
             // Both bounds ascend and lie within 1 to 10, so only the rule about the last bound is
             // broken.
             t.spawnOdds = {{BirdClass::Normal, 4}, {BirdClass::Red, 9}};
         },
         row + "spawnOdds: the last upTo must be 10"},
        {[](LevelTable& t) {
             t.spawnOdds = {{BirdClass::Normal, 4}, {BirdClass::Red, 11}};
         },
         row + "spawnOdds: upTo 11 does not ascend within 1 to 10"},
        {[](LevelTable& t) { t.spawnOdds.clear(); }, row + "spawnOdds: is empty"},
        {[](LevelTable& t) { t.spawnPlaces.clear(); }, row + "spawnPlaces: is empty"},
        {[](LevelTable& t) { t.rebirthSpots.clear(); }, row + "rebirthSpots: is empty"},
        {[](LevelTable& t) { t.surprises.clear(); }, row + "surprises: is empty"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one fault from leaking into the next and leaves the
        // game's own table as it was.
        LevelTable table = *coopdash::findLevelTable(3);
        c.spoil(table);
        // The 2 is the row's index counted from 0, so the expected level number is 3.
        std::vector<std::string> problems = coopdash::levelTableProblems(table, 2);
        ASSERT_FALSE(problems.empty()) << c.message;
        EXPECT_EQ(problems.front(), c.message);
        EXPECT_LE(problems.size(), 2u) << c.message; // an odds fault may also end below 10
    }
}

} // namespace
