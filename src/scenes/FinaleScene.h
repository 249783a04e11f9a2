#pragma once

// The scene after the last level: what the player has won, in times and stars.

#include "platform/Scene.h"

namespace coopdash {

// The finale that follows the last level's next-level arrow: the victory banner when every
// level is won, how many are won, the sum of their best times and of their stars, and the way
// back to level selection (the back arrow, or any key).
class FinaleScene : public engine::Scene {
public:
    static FinaleScene* create() { return engine::createObject<FinaleScene>(); }
    bool init() override;
    const char* className() const override { return "FinaleScene"; }
    // {"levelsWon", "bestFramesTotal" (frames of play), "stars"}, as shown.
    void describeState(nlohmann::json& state) const override;

private:
    void menuBackCallback(engine::Ref* sender);

    int levelsWon_ = 0;
    int bestFramesTotal_ = 0;
    int stars_ = 0;
};

} // namespace coopdash
