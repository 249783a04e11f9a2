#pragma once

namespace coopdash {

class LevelLayer;

// A new level layer of that number (GameLayer1 for 1 ... GameLayer9 for 9), auto-released;
// null for any other number or when its set-up fails.
LevelLayer* createLevelLayer(int number);

} // namespace coopdash
