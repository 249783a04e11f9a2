// The scene changes of restart, next level and back, on the engine's scene stack.

#include "scenes/GameFlow.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "scenes/FinaleScene.h"
#include "scenes/GameScene.h"
#include "scenes/LevelSelectScene.h"
#include "vocabulary/SettingsKeys.h"

namespace coopdash {

namespace {
// Carries out the display's requests by replacing scenes, each with the same fade. The level is
// not passed to GameScene but read by it from the stored kLevelSelect, so restartLevel only has to
// create a new scene.
constexpr float kSceneFadeSeconds = 1.0f;
} // namespace

GameFlow& GameFlow::shared() {
    static GameFlow flow;
    return flow;
}

void GameFlow::restartLevel() {
    engine::Engine::instance().replaceScene(GameScene::create(), kSceneFadeSeconds);
}

void GameFlow::startLevel(int level) {
    engine::Engine& engine = engine::Engine::instance();
    // Stored before GameScene::create(), whose init reads it; afterwards would be too late for
    // this scene.
    engine.settings().setInt(settings::kLevelSelect, level);
    engine.replaceScene(GameScene::create(), kSceneFadeSeconds);
}

void GameFlow::backToLevelSelect() {
    engine::Engine& engine = engine::Engine::instance();
    // Popped first, so that the replacement applies to the scene beneath.
    engine.popScene();
    engine.replaceScene(LevelSelectScene::create(), kSceneFadeSeconds);
}

void GameFlow::showFinale() {
    engine::Engine::instance().replaceScene(FinaleScene::create(), kSceneFadeSeconds);
}

} // namespace coopdash
