// The rows of every level and their start-up check.

#include "level/LevelTable.h"

#include <array>
#include <iterator>
#include <string>
#include <utility>

namespace coopdash {

namespace {

// Holds the fixed data each level is played from and decides which rows may be used. tables()
// builds the rows once, on first use, out of the edge and class aliases and the shared lists of
// spots, clouds and surprises. levelTableProblems() checks each row, remembers in soundRows which
// ones passed and returns the messages. findLevelTable() runs that check before it reads
// soundRows, then hands out a pointer to the row or null. spawnClassFor() turns a numeric draw
// into a bird class using the row's cumulative odds.
constexpr ScreenEdge kLeft = ScreenEdge::Low;
constexpr ScreenEdge kCentre = ScreenEdge::Centre;
constexpr ScreenEdge kRight = ScreenEdge::High;
// The same value as kCentre under a second name: the rows write kCentre for the place across the
// screen and kMiddle for the height, so a spot such as {kCentre, kMiddle + 50} shows which
// coordinate is which.
constexpr ScreenEdge kMiddle = ScreenEdge::Centre;

constexpr const char* kCloud1 = "image/cloud1.png";
constexpr const char* kCloud2 = "image/cloud2.png";

// An absent effect gets no node at all in addWeatherEffects, while a hidden one is added invisible
// with its tag. Level 2 has its three effects hidden, so the nodes are already in the layer when
// its weather changes.
constexpr WeatherShown kAbsent = WeatherShown::Absent;
constexpr WeatherShown kHidden = WeatherShown::Hidden;
constexpr WeatherShown kShown = WeatherShown::Shown;

constexpr BirdClass kNormal = BirdClass::Normal;
constexpr BirdClass kRed = BirdClass::Red;
constexpr BirdClass kBlue = BirdClass::Blue;

// The places that several levels share: each stands 5 points above a cloud's centre.
const std::vector<ScreenSpot>& sideSpots() {
    // Left first, then right: rows pick single places by index, so changing the order moves their
    // starting birds. Levels 4 and 8 pair these with sideClouds, at kMiddle + 20.
    static const std::vector<ScreenSpot> spots{{kLeft + 20, kMiddle + 25},
                                               {kRight - 20, kMiddle + 25}};
    return spots;
}
const std::vector<ScreenSpot>& fourCloudSpots() {
    // The order is left, upper centre, right, lower centre. Level 3 starts its flock on indexes 0
    // to 2, which leaves the lower centre without a bird at the start, though it is among that
    // level's spawn places.
    static const std::vector<ScreenSpot> spots{{kLeft + 20, kMiddle + 25},
                                               {kCentre, kMiddle + 135},
                                               {kRight - 20, kMiddle + 25},
                                               {kCentre, kMiddle - 65}};
    return spots;
}
const std::vector<ScreenSpot>& lowCloudSpots() {
    // These fit level 6, whose clouds hang at kMiddle, kMiddle + 110 and kMiddle. Its flock takes
    // them by index, with the blue bird on the centre one.
    static const std::vector<ScreenSpot> spots{
        {kLeft + 15, kMiddle + 5}, {kCentre, kMiddle + 115}, {kRight - 15, kMiddle + 5}};
    return spots;
}
const std::vector<CloudPlan>& sideClouds() {
    static const std::vector<CloudPlan> clouds{{kCloud2, {kLeft + 15, kMiddle + 20}},
                                               {kCloud1, {kRight - 15, kMiddle + 20}}};
    return clouds;
}
const std::vector<CloudPlan>& stackedClouds() {
    // The matching spots, kMiddle - 65 and kMiddle + 135, are written out in the rows of levels 5
    // and 9. Moving a cloud here means moving those too.
    static const std::vector<CloudPlan> clouds{{kCloud2, {kCentre, kMiddle - 70}},
                                               {kCloud1, {kCentre, kMiddle + 130}}};
    return clouds;
}

const std::vector<Surprise>& threeSurprises() {
    // A change of weather is left out because the base LevelLayer::weatherChange does nothing and
    // returns false. Level 2 lists its own four outcomes instead.
    static const std::vector<Surprise> surprises{Surprise::SlowBirds, Surprise::Shield,
                                                 Surprise::ExtraLife};
    return surprises;
}

#if COOPDASH_SCRATCH_LEVEL
// Works on its own copy of the table, so the row passed in keeps its number. The new number has to
// equal the row's position plus one, or levelTableProblems rejects the copy.
LevelTable renumbered(LevelTable table, int number) {
    table.number = number;
    return table;
}
#endif

// The rows of every level, level 1 first. A row added here needs kLevelCount raised and an
// entry in the factory (LevelLayerFactory.cpp): the compiler checks all three agree.
using Rows = LevelTable[kLevelCount];
// The rows are static, so references and pointers to them stay valid for as long as a layer can
// need them; LevelLayer keeps such a reference rather than a copy. Building them inside the
// function also means the shared lists are ready whenever a row asks for them.
const Rows& tables() {
    // Measured from the middle like the ground (whose foot is 240 below it), not from the
    // bottom edge: on a screen taller than 480 points a start 80 above the bottom edge lies
    // inside the ground, and the chicken falls out of the world. On 480 points both agree.
    static const ScreenSpot lowStart{kRight - 50, kMiddle - 160};
    // 20 points higher than lowStart: on a 480-point screen the middle is at 240, so this start is
    // 100 above the bottom edge and lowStart is 80. Levels 3 to 9 use it.
    static const ScreenSpot highStart{kRight - 50, kMiddle - 140};
    // Kept apart from the array so that the scratch level can be made from the same data. The
    // fields are named in the order LevelTable declares them, which the language requires.
    static const LevelTable levelOne{.number = 1,
                                     .birdsToDefeat = 3,
                                     .chickenStart = lowStart,
                                     .clouds = {{kCloud1, {kCentre, kMiddle + 70}}},
                                     .snow = kAbsent,
                                     .fireworks = kAbsent,
                                     .rain = kAbsent,
                                     .flock = {{kNormal, {kCentre, kMiddle + 50}}},
                                     .seedFlock = false,
                                     .eagle = false,
                                     .spawnCap = LevelTable::kNoCap,
                                     .spawnOdds = {{kNormal, 10}},
                                     .spawnPlaces = {{kCentre, kMiddle + 50}},
                                     .seedSpawned = true,
                                     .spawnCalls = 1,
                                     .rebirthSpots = {lowStart},
                                     .surprises = threeSurprises()};
    // Position decides which level a row is, as lookups use number - 1. In spawnOdds each upTo is
    // the last draw that gives its class, not a share: level 5's 5, 8, 10 means draws 1 to 5 are
    // normal, 6 to 8 red, and 9 and 10 blue.
    static const LevelTable levels[] = {
        levelOne,
        {.number = 2,
         .birdsToDefeat = 5,
         .chickenStart = lowStart,
         .clouds = {{kCloud2, {kRight - 15, kMiddle + 20}}, {kCloud1, {kLeft + 15, kMiddle + 20}}},
         .snow = kHidden,
         .fireworks = kHidden,
         .rain = kHidden,
         .flock = {{kNormal, sideSpots()[0]}, {kNormal, sideSpots()[1]}},
         .seedFlock = true,
         .eagle = false,
         .spawnCap = 2,
         .spawnOdds = {{kNormal, 10}},
         .spawnPlaces = sideSpots(),
         .seedSpawned = true,
         .spawnCalls = 3,
         .rebirthSpots = sideSpots(),
         .surprises = {Surprise::SlowBirds, Surprise::Shield, Surprise::WeatherChange,
                       Surprise::ExtraLife}},
        {.number = 3,
         .birdsToDefeat = 8,
         .chickenStart = highStart,
         .clouds = {{kCloud2, {kCentre, kMiddle - 70}},
                    {kCloud1, {kLeft + 15, kMiddle + 20}},
                    {kCloud2, {kCentre, kMiddle + 130}},
                    {kCloud1, {kRight - 15, kMiddle + 20}}},
         .snow = kAbsent,
         .fireworks = kAbsent,
         .rain = kAbsent,
         .flock = {{kNormal, fourCloudSpots()[0]},
                   {kNormal, fourCloudSpots()[1]},
                   {kNormal, fourCloudSpots()[2]}},
         .seedFlock = true,
         .eagle = false,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 8}, {kRed, 10}},
         .spawnPlaces = fourCloudSpots(),
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = fourCloudSpots(),
         .surprises = threeSurprises()},
        {.number = 4,
         .birdsToDefeat = 10,
         .chickenStart = highStart,
         .clouds = sideClouds(),
         .snow = kAbsent,
         .fireworks = kShown,
         .rain = kAbsent,
         .flock = {{kRed, sideSpots()[0]}, {kRed, sideSpots()[1]}},
         .seedFlock = true,
         .eagle = false,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 6}, {kRed, 10}},
         .spawnPlaces = sideSpots(),
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = sideSpots(),
         .surprises = threeSurprises()},
        {.number = 5,
         .birdsToDefeat = 10,
         .chickenStart = highStart,
         .clouds = stackedClouds(),
         .snow = kAbsent,
         .fireworks = kAbsent,
         .rain = kShown,
         .flock = {{kNormal, {kCentre, kMiddle + 135}}, {kNormal, {kCentre, kMiddle - 65}}},
         .seedFlock = true,
         .eagle = false,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 5}, {kRed, 8}, {kBlue, 10}},
         .spawnPlaces = {{kCentre, kMiddle - 65}, {kCentre, kMiddle + 135}},
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = {{kCentre, kMiddle + 135}, {kCentre, kMiddle - 65}},
         .surprises = threeSurprises()},
        {.number = 6,
         .birdsToDefeat = 10,
         .chickenStart = highStart,
         .clouds = {{kCloud1, {kLeft + 15, kMiddle}},
                    {kCloud2, {kCentre, kMiddle + 110}},
                    {kCloud1, {kRight - 15, kMiddle}}},
         .snow = kShown,
         .fireworks = kAbsent,
         .rain = kAbsent,
         .flock = {{kNormal, lowCloudSpots()[0]},
                   {kBlue, lowCloudSpots()[1]},
                   {kNormal, lowCloudSpots()[2]}},
         .seedFlock = false,
         .eagle = false,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 5}, {kRed, 8}, {kBlue, 10}},
         .spawnPlaces = lowCloudSpots(),
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = lowCloudSpots(),
         .surprises = threeSurprises()},
        {.number = 7,
         .birdsToDefeat = 10,
         .chickenStart = highStart,
         .clouds = {{kCloud1, {kLeft + 15, kMiddle + 20}},
                    {kCloud2, {kCentre, kMiddle - 70}},
                    {kCloud1, {kRight - 15, kMiddle + 20}}},
         .snow = kShown,
         .fireworks = kAbsent,
         .rain = kAbsent,
         .flock = {{kRed, sideSpots()[0]},
                   {kNormal, {kCentre, kMiddle - 65}},
                   {kBlue, sideSpots()[1]}},
         .seedFlock = false,
         .eagle = true,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 4}, {kRed, 7}, {kBlue, 10}},
         .spawnPlaces = fourCloudSpots(),
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = {sideSpots()[0], sideSpots()[1], {kCentre, kMiddle - 65}},
         .surprises = threeSurprises()},
        {.number = 8,
         .birdsToDefeat = 10,
         .chickenStart = highStart,
         .clouds = sideClouds(),
         .snow = kAbsent,
         .fireworks = kAbsent,
         .rain = kShown,
         .flock = {{kRed, sideSpots()[0]}, {kRed, sideSpots()[1]}},
         .seedFlock = true,
         .eagle = true,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 3}, {kRed, 7}, {kBlue, 10}},
         .spawnPlaces = sideSpots(),
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = sideSpots(),
         .surprises = threeSurprises()},
        {.number = 9,
         .birdsToDefeat = 10,
         .chickenStart = highStart,
         .clouds = stackedClouds(),
         .snow = kAbsent,
         .fireworks = kShown,
         .rain = kAbsent,
         .flock = {{kBlue, {kCentre, kMiddle + 135}}, {kBlue, {kCentre, kMiddle - 65}}},
         .seedFlock = true,
         .eagle = true,
         .spawnCap = 3,
         .spawnOdds = {{kNormal, 2}, {kRed, 6}, {kBlue, 10}},
         .spawnPlaces = {{kCentre, kMiddle - 65}, {kCentre, kMiddle + 135}},
         .seedSpawned = false,
         .spawnCalls = 4,
         .rebirthSpots = {{kCentre, kMiddle + 135}, {kCentre, kMiddle - 65}},
         .surprises = threeSurprises()},
#if COOPDASH_SCRATCH_LEVEL
        // The test build's scratch level: level 1 again, numbered after the game's last level.
        renumbered(levelOne, kLevelCount),
#endif
    };
    // The array takes its length from the rows written above. Had it been declared with
    // kLevelCount, a forgotten row would compile as an empty table at the end; this way the count
    // differs and the build stops.
    static_assert(std::size(levels) == kLevelCount,
                  "the level table's rows and kLevelCount (LevelTable.h) differ: a new level "
                  "needs both, and a factory entry (docs/levels.md)");
    return levels;
}

} // namespace

// k is a draw from 1 to kSpawnDraws. The function draws nothing itself, so the same table and k
// give the same class.
BirdClass spawnClassFor(const LevelTable& table, int k) {
    for (const SpawnOdds& odds : table.spawnOdds) {
        // The first match wins, which is right only because upTo ascends. In level 8, with 3, 7,
        // 10, a draw of 7 passes over normal and stops at red, and a draw of 8 goes on to blue.
        if (k <= odds.upTo) {
            return odds.birdClass;
        }
    }
    // Only a table that failed levelTableProblems gets here: its odds end below k or are empty.
    return table.spawnOdds.empty() ? BirdClass::Normal : table.spawnOdds.back().birdClass;
}

// Checks one table against the place it holds, with row counted from 0. It gathers the problems it
// finds instead of stopping at the first field, and an empty result means the row can be used.
std::vector<std::string> levelTableProblems(const LevelTable& table, int row) {
    std::vector<std::string> problems;
    // Puts the row and the level number in front of each message, for example "level table row 2
    // (level 3), surprises: is empty".
    auto problem = [&](const char* field, const std::string& what) {
        problems.push_back("level table row " + std::to_string(row) + " (level " +
                           std::to_string(table.number) + "), " + field + ": " + what);
    };
    // Both findLevelTable and the level factory go by position and don't search for the number, so
    // a row out of place would start the wrong level.
    if (table.number != row + 1) {
        problem("number", "is " + std::to_string(table.number) + ", not the row's " +
                              std::to_string(row + 1));
    }
    if (table.birdsToDefeat < 1) {
        problem("birdsToDefeat", "must be at least 1");
    }
    // Starting from 0 makes the first upTo at least 1.
    int below = 0;
    for (const SpawnOdds& odds : table.spawnOdds) {
        // An upTo equal to the one before is refused as well: with 5, 5, 10 the second entry could
        // never be reached, since each draw up to 5 stops at the first.
        if (odds.upTo <= below || odds.upTo > kSpawnDraws) {
            problem("spawnOdds", "upTo " + std::to_string(odds.upTo) +
                                     " does not ascend within 1 to " + std::to_string(kSpawnDraws));
            // One message is enough here, because the entries after a bad one have no sound lower
            // bound to be measured against.
            break;
        }
        below = odds.upTo;
    }
    // The empty test comes first because back() on an empty vector is undefined. Odds that ascend
    // properly but stop early pass the loop above and are caught here: ending at 8, they would
    // leave a draw of 9 without an entry.
    if (!table.spawnOdds.empty() && table.spawnOdds.back().upTo != kSpawnDraws) {
        problem("spawnOdds", "the last upTo must be " + std::to_string(kSpawnDraws));
    }
    // Four lists that must hold at least one entry. The clouds are not among them, as a level
    // without any simply gets none added.
    for (const auto& [field, empty] : {std::pair{"spawnOdds", table.spawnOdds.empty()},
                                       std::pair{"spawnPlaces", table.spawnPlaces.empty()},
                                       std::pair{"rebirthSpots", table.rebirthSpots.empty()},
                                       std::pair{"surprises", table.surprises.empty()}}) {
        if (empty) {
            problem(field, "is empty");
        }
    }
    return problems;
}

namespace {
// Per row: whether it has no problems. Filled with the list below.
std::array<bool, kLevelCount> soundRows{};
} // namespace

// The check over the whole table, made on the first call; later calls return the same list. It
// also fills soundRows, on which findLevelTable depends.
const std::vector<std::string>& levelTableProblems() {
    static const std::vector<std::string> problems = [] {
        std::vector<std::string> all;
        for (int row = 0; row < kLevelCount; ++row) {
            std::vector<std::string> found =
                levelTableProblems(tables()[static_cast<std::size_t>(row)], row);
            // Recorded per row, so a mistake in one level makes only that level unavailable. Until
            // this has run, the flags are all false.
            soundRows[static_cast<std::size_t>(row)] = found.empty();
            all.insert(all.end(), found.begin(), found.end());
        }
        return all;
    }();
    return problems;
}

const LevelTable* findLevelTable(int number) {
    // Has to come before the subtraction and cast below: number 0 would become a huge unsigned
    // index.
    if (number < 1 || number > kLevelCount) {
        return nullptr;
    }
    // Called for its effect on soundRows, not for the list. Without it, a lookup made before any
    // other check would find each flag false and return null for good levels.
    levelTableProblems();
    const auto row = static_cast<std::size_t>(number - 1);
    // The pointer leads into the static rows, so the caller must not delete it. Number 3 gives row
    // 2, and null if that row had problems.
    return soundRows[row] ? &tables()[row] : nullptr;
}

} // namespace coopdash
