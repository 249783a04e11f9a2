// The game scene's set-up: background, level, heads-up display and hint.

#include "scenes/GameScene.h"

#include "actors/BackgroundLayer.h"
#include "hud/FirstPlayHint.h"
#include "hud/StatusLayer.h"
#include "level/LevelLayer.h"
#include "level/LevelLayerFactory.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/GameFlow.h"
#include "vocabulary/SettingsKeys.h"

#include <string>

namespace coopdash {

namespace {
// Sets up one play of a level: init makes the layer for the stored level number and connects it to
// the status layer, which gets GameFlow for its scene changes. level_ and status_ stay null when
// their layer could not be made, and pauseIfPlaying checks both before using them. Children are
// added from back to front.
constexpr engine::Vec2 kGravity{0, -500}; // points a second, each second
} // namespace

bool GameScene::init() {
    if (!Scene::initWithPhysics()) {
        return false;
    }
    // Only after initWithPhysics has succeeded is there a world to set.
    getPhysicsWorld()->setGravity(kGravity);
    if (auto* background = BackgroundLayer::create()) {
        addChild(background);
    }

    // Created before the level so that the level reports its starting number to it, but added
    // last, on top of everything.
    StatusLayer* status = StatusLayer::create();
    if (status != nullptr) {
        status->setSceneFlow(&GameFlow::shared());
    }

    int level = engine::Engine::instance().settings().getInt(settings::kLevelSelect,
                                                             settings::kLevelSelectDefaultForGame);
    if (LevelLayer* layer = createLevelLayer(level)) {
        // Set before showScore, which reports the starting number to the delegator.
        layer->setDelegator(status);
        layer->showScore();
        addChild(layer);
        level_ = layer;
    } else if (findLevelTable(level) == nullptr) {
        engine::Log::warn("the stored \"" + std::string(settings::kLevelSelect) + "\" " +
                          std::to_string(level) + " names no level; none is played");
    }

    if (status != nullptr) {
        addChild(status);
        status_ = status;
    }
    // No hint without a level to play.
    if (level_ != nullptr) {
        if (FirstPlayHint* hint = FirstPlayHint::createForLevel(level)) {
            addChild(hint);
        }
    }
    return true;
}

void GameScene::pauseIfPlaying() {
    if (level_ == nullptr || status_ == nullptr) {
        return;
    }
    int state = level_->getGameState();
    if (state == LevelLayer::PLAYING || state == LevelLayer::CHICKEN_DOWN) {
        status_->menuPauseCallback(nullptr);
    }
}

} // namespace coopdash
