// Launching the game headless with the source assets, an in-memory store and a fixed clock.

#include "GameSession.h"

#include "actors/Chicken.h"
#include "app/GameApplication.h"
#include "level/LevelLayer.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/ReleasePool.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/View.h"
#include "platform/backends/HeadlessBackend.h"
#include "scenes/GameScene.h"
#include "vocabulary/SettingsKeys.h"

#include <SDL.h>

namespace bench {

using engine::Engine;

GameSession::GameSession(int scale) {
    // Scaled up, the pictures are stretched linearly, as the window stretches them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scale > 1 ? "linear" : "nearest");
    engine::Assets::setRoot(COOPDASH_SOURCE_ASSETS);
    engine::Clock::setFixed(kClock);
    backend_ = std::make_unique<engine::HeadlessBackend>(engine::Size{
        static_cast<float>(kScreenWidth * scale), static_cast<float>(kScreenHeight * scale)});
    Engine::instance().setSettings(engine::SettingsStore::inMemory());
    coopdash::nativeStart(nullptr, nullptr);
    engine::Application::shared()->launch();
}

GameSession::~GameSession() {
    backend_.reset();
    engine::ReleasePool::instance().drain();
    engine::Clock::setFixed(std::nullopt);
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

void GameSession::start(int level) {
    Engine& engine = Engine::instance();
    // The level before is left first, as a player leaves it for the level select: its layer
    // lets the shared chicken go before the new level takes it.
    auto show = [&engine](engine::Scene* scene) {
        engine.replaceScene(scene, 0);
        engine.applySceneChanges();
        engine::ReleasePool::instance().drain();
    };
    show(engine::Scene::create());
    freshChicken();
    engine.settings().setInt(coopdash::settings::kLevelSelect, level);
    show(coopdash::GameScene::create());
}

void GameSession::freshChicken() {
    coopdash::Chicken* chicken = coopdash::Chicken::getInstance();
    if (chicken == nullptr) {
        return;
    }
    chicken->chickenStay();
    chicken->stopAllActions();
    chicken->setFlippedX(false);
}

coopdash::LevelLayer* GameSession::level() const {
    engine::Scene* scene = Engine::instance().getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<coopdash::LevelLayer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

void GameSession::frames(long count) {
    backend_->runFrames(count);
}

void GameSession::pause() {
    backend_->key(engine::KeyCode::Back);
}

void GameSession::draw() {
    Engine& engine = Engine::instance();
    engine::Renderer* renderer = engine.renderer();
    if (renderer == nullptr) {
        return;
    }
    renderer->setViewport(engine.getVisibleOrigin(), engine.getVisibleSize(),
                          engine.getView()->pixelsPerPoint(), {0, 0});
    engine.draw(*renderer);
    SDL_RenderPresent(renderer->sdl());
}

} // namespace bench
