#pragma once

// The one way to make a level layer from its number.

namespace coopdash {

class LevelLayer;

// A new level layer of that number (GameLayer1 for 1 ... GameLayer9 for 9), auto-released;
// null for a number outside 1 to kLevelCount, for a table row with problems
// (levelTableProblems) or when its set-up fails.
LevelLayer* createLevelLayer(int number);

} // namespace coopdash
