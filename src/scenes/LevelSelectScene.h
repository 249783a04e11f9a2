#pragma once

// Level selection: one cell a level, locked or open, won or not.

#include "platform/Scene.h"

namespace coopdash {

// The levels as a grid of three columns, read left to right and top to bottom, each with its
// number under it: three rows for the nine levels, a fourth for levels 10 to 12. An unlocked level
// is a key button that starts it, with a star when the level has been won; a locked one a padlock
// that does not react. Any key returns to the welcome scene.
class LevelSelectScene : public engine::Scene {
public:
    static LevelSelectScene* create() { return engine::createObject<LevelSelectScene>(); }
    bool init() override;
    const char* className() const override { return "LevelSelectScene"; }
    // {"won": [the numbers of the levels won, ascending]}
    void describeState(nlohmann::json& state) const override;

private:
    // Stores the level's number, then replaces this scene with a new game scene.
    void startLevel(int level);
};

} // namespace coopdash
