#pragma once

#include "platform/Scene.h"

namespace coopdash {

// The scene that hosts one level, in a physics world with gravity (0, -500) points/s²: the
// background, then the level layer of the stored "levelSelect" (none outside 1 to 9).
class GameScene : public engine::Scene {
public:
    static GameScene* create() { return engine::createObject<GameScene>(); }
    bool init() override;
    const char* className() const override { return "GameScene"; }
};

} // namespace coopdash
