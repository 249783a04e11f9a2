#pragma once

// The scene that hosts one level and its heads-up display.

#include "platform/Scene.h"

namespace coopdash {

class LevelLayer;
class StatusLayer;

// The scene that hosts one level, in a physics world with gravity (0, -500) points/s²: the
// background, then the level layer of the stored "levelSelect" (none outside 1 to 9), the
// heads-up display and, over level 1 the first time, the first-play hint.
class GameScene : public engine::Scene {
public:
    static GameScene* create() { return engine::createObject<GameScene>(); }
    bool init() override;
    const char* className() const override { return "GameScene"; }

    // Opens the pause scene, as the pause button does, while the level is being played
    // (PLAYING or CHICKEN_DOWN); after its end, or without a level, does nothing.
    void pauseIfPlaying();

private:
    LevelLayer* level_ = nullptr; // children, or null
    StatusLayer* status_ = nullptr;
};

} // namespace coopdash
