#pragma once

#include "platform/Scene.h"

namespace coopdash {

// The scene that hosts one level, in a physics world with gravity (0, -500) points/s².
class GameScene : public engine::Scene {
public:
    static GameScene* create() { return engine::createObject<GameScene>(); }
    bool init() override;
    const char* className() const override { return "GameScene"; }
};

} // namespace coopdash
