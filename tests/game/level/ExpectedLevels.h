/*
 * Gives the level tests one row of plain values per level, so that a change in the level table
 * shows as a mismatch here. The rows are built on the first call and shared read-only after that;
 * each row becomes the parameter of one run of the set-up tests. Lists are compared element by
 * element, so the order inside a row counts as much as its values. The two print functions serve
 * GoogleTest's failure messages.
 */
#pragma once

// What each level holds on the 272 x 480 screen, written out apart from the level table.

#include "platform/Geometry.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Vec2.
// Without it a failed comparison could print the point's raw bytes.
inline void PrintTo(const Vec2& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
} // namespace engine

// What each level should hold on a 272 × 480 screen (origin 0, 0; centre 136, 240), in points.
struct ExpectedCloud {
    std::string picture;
    engine::Vec2 at;
};
struct ExpectedBird {
    std::string className;
    engine::Vec2 at;
    int lastVelocityY; // the start height where the level seeds it, else 0
};
struct ExpectedLevel {
    int number;
    int birdsLeft;
    engine::Vec2 chickenStart;
    // Compared by index with the cloud sprites in the order the layer lists its children, so
    // swapping two clouds here fails the test.
    std::vector<ExpectedCloud> clouds;
    // Level 2 lists three tags as false, so those nodes must exist but be hidden; level 1 lists
    // none, so there must be no such nodes.
    std::map<int, bool> weather; // tag: shown; tags not listed are absent
    std::vector<ExpectedBird> flock;
    bool eagle;
    // Order matters here and in spawnPlaces, and the two can differ: level 5 has top, low for
    // rebirth but low, top for spawning.
    std::vector<engine::Vec2> rebirthSpots;
    std::vector<engine::Vec2> spawnPlaces;
    // The character at index i stands for k = i + 1. "NNNNNRRRBB" reads: 1 to 5 normal, 6 to 8
    // red, 9 and 10 blue.
    std::string spawnClasses; // for k = 1 ... 10: N, R or B
    int spawnCap;             // 0: none
    int spawnCalls;
};

inline void PrintTo(const ExpectedLevel& level, std::ostream* out) {
    *out << "level " << level.number;
}

// Row i must hold level i + 1; ExpectedLevelRows checks this along with the row count.
inline const std::vector<ExpectedLevel>& expectedLevels() {
    // Seen from the centre (136, 240): left and right lie 116 to the side and 25 up, top 135 up,
    // low 65 down.
    const engine::Vec2 left{20, 265}, right{252, 265}, top{136, 375}, low{136, 175};
    static const std::vector<ExpectedLevel> levels{
        {1,
         3,
         {222, 80},
         {{"image/cloud1.png", {136, 310}}},
         {},
         {{"NormalBird", {136, 290}, 0}},
         false,
         {{222, 80}},
         {{136, 290}},
         "NNNNNNNNNN",
         0,
         1},
        {2,
         5,
         {222, 80},
         {{"image/cloud2.png", {257, 260}}, {"image/cloud1.png", {15, 260}}},
         {{10, false}, {11, false}, {12, false}},
         {{"NormalBird", left, 265}, {"NormalBird", right, 265}},
         false,
         {left, right},
         {left, right},
         "NNNNNNNNNN",
         2,
         3},
        {3,
         8,
         {222, 100},
         {{"image/cloud2.png", {136, 170}},
          {"image/cloud1.png", {15, 260}},
          {"image/cloud2.png", {136, 370}},
          {"image/cloud1.png", {257, 260}}},
         {},
         {{"NormalBird", left, 265}, {"NormalBird", top, 375}, {"NormalBird", right, 265}},
         false,
         {left, top, right, low},
         {left, top, right, low},
         "NNNNNNNNRR",
         3,
         4},
        {4,
         10,
         {222, 100},
         {{"image/cloud2.png", {15, 260}}, {"image/cloud1.png", {257, 260}}},
         {{11, true}},
         {{"RedBird", left, 265}, {"RedBird", right, 265}},
         false,
         {left, right},
         {left, right},
         "NNNNNNRRRR",
         3,
         4},
        {5,
         10,
         {222, 100},
         {{"image/cloud2.png", {136, 170}}, {"image/cloud1.png", {136, 370}}},
         {{12, true}},
         {{"NormalBird", top, 375}, {"NormalBird", low, 175}},
         false,
         {top, low},
         {low, top},
         "NNNNNRRRBB",
         3,
         4},
        {6,
         10,
         {222, 100},
         {{"image/cloud1.png", {15, 240}},
          {"image/cloud2.png", {136, 350}},
          {"image/cloud1.png", {257, 240}}},
         {{10, true}},
         {{"NormalBird", {15, 245}, 0}, {"BlueBird", {136, 355}, 0}, {"NormalBird", {257, 245}, 0}},
         false,
         {{15, 245}, {136, 355}, {257, 245}},
         {{15, 245}, {136, 355}, {257, 245}},
         "NNNNNRRRBB",
         3,
         4},
        {7,
         10,
         {222, 100},
         {{"image/cloud1.png", {15, 260}},
          {"image/cloud2.png", {136, 170}},
          {"image/cloud1.png", {257, 260}}},
         {{10, true}},
         {{"RedBird", left, 0}, {"NormalBird", low, 0}, {"BlueBird", right, 0}},
         true,
         {left, right, low},
         {left, top, right, low},
         "NNNNRRRBBB",
         3,
         4},
        {8,
         10,
         {222, 100},
         {{"image/cloud2.png", {15, 260}}, {"image/cloud1.png", {257, 260}}},
         {{12, true}},
         {{"RedBird", left, 265}, {"RedBird", right, 265}},
         true,
         {left, right},
         {left, right},
         "NNNRRRRBBB",
         3,
         4},
        {9,
         10,
         {222, 100},
         {{"image/cloud2.png", {136, 170}}, {"image/cloud1.png", {136, 370}}},
         {{11, true}},
         {{"BlueBird", top, 375}, {"BlueBird", low, 175}},
         true,
         {top, low},
         {low, top},
         "NNRRRRBBBB",
         3,
         4},
    };
    return levels;
}
