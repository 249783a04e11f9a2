#pragma once

#include "platform/Scene.h"

namespace coopdash {

// The nine levels as a three-by-three grid, levels 1 to 9 read left to right and top to
// bottom, each with its number under it. An unlocked level is a key button that starts it, with
// a star when the level has been won; a locked one a padlock that does not react. Any key
// returns to the welcome scene.
class LevelSelectScene : public engine::Scene {
public:
    static LevelSelectScene* create() { return engine::createObject<LevelSelectScene>(); }
    bool init() override;
    const char* className() const override { return "LevelSelectScene"; }
    // {"won": [the numbers of the levels won, ascending]}
    void describeState(nlohmann::json& state) const override;

    void menuLevel1Callback(engine::Ref*) { startLevel(1); }
    void menuLevel2Callback(engine::Ref*) { startLevel(2); }
    void menuLevel3Callback(engine::Ref*) { startLevel(3); }
    void menuLevel4Callback(engine::Ref*) { startLevel(4); }
    void menuLevel5Callback(engine::Ref*) { startLevel(5); }
    void menuLevel6Callback(engine::Ref*) { startLevel(6); }
    void menuLevel7Callback(engine::Ref*) { startLevel(7); }
    void menuLevel8Callback(engine::Ref*) { startLevel(8); }
    void menuLevel9Callback(engine::Ref*) { startLevel(9); }

private:
    // Stores the level's number, then replaces this scene with a new game scene.
    void startLevel(int level);
};

} // namespace coopdash
