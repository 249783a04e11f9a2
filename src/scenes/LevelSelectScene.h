#pragma once

// Level selection: one cell a level, locked or open, won or not.

#include "platform/Scene.h"

namespace coopdash {

// The levels as a grid of three columns, read left to right and top to bottom, each with its
// number under it: three rows for the nine levels, a fourth for levels 10 to 12. An unlocked level
// is a key button that starts it; a won level has its most stars (of three) along the button's
// top and its best time under the number. A locked level is a padlock that does not react. The
// back arrow at the top left, or any key, returns to the welcome scene.
class LevelSelectScene : public engine::Scene {
public:
    static LevelSelectScene* create() { return engine::createObject<LevelSelectScene>(); }
    bool init() override;
    const char* className() const override { return "LevelSelectScene"; }
    // {"won": [the numbers of the levels won, ascending], "stars": [each level's most, 0 to 3]}
    void describeState(nlohmann::json& state) const override;

private:
    // Stores the level's number, then replaces this scene with a new game scene.
    void startLevel(int level);
    static void backToTitle();
};

} // namespace coopdash
