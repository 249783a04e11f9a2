#pragma once

// The heads-up display in a stand-in for the game scene.

#include "hud/StatusLayer.h"
#include "platform/Sprite.h"
#include "scenes/GameFlow.h"
#include "support/GameFixture.h"

#include <string>
#include <vector>

// A stand-in for the game scene: a physics scene with gravity (0, -500) holding the sky and,
// on top, the status layer, running on a 272 x 480 screen.
class HudTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = runPhysicsScene({0, -500});
        auto* sky = engine::Sprite::create("image/00.png");
        sky->setPosition(136, 240);
        game->addChild(sky);
        hud = coopdash::StatusLayer::create();
        hud->setSceneFlow(&coopdash::GameFlow::shared());
        game->addChild(hud);
        frames(1);
    }

    // The scene stack by class name, bottom first.
    std::vector<std::string> stack() {
        std::vector<std::string> names;
        for (engine::Scene* scene : eng().sceneStack()) {
            names.emplace_back(scene->className());
        }
        return names;
    }
    void pauseByButton() { backend->tap({15, 450}); }

    engine::Scene* game = nullptr;
    coopdash::StatusLayer* hud = nullptr;
};
