// Start-up, background and foreground of the game; checks the level tables at launch.

#include "app/GameApplication.h"

#include "hud/PlayerChoices.h"
#include "hud/SoundSwitch.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/View.h"
#include "scenes/GameScene.h"
#include "scenes/WelcomeScene.h"

#include <memory>
#include <string>

namespace coopdash {

namespace {
constexpr engine::Size kDesignSize{272, 480};
constexpr const char* kViewName = "Coopdash";
} // namespace

void nativeStart(void*, void*) {
    engine::Log::debug("main", __func__);
    // One application for the whole process, never destroyed: the engine calls it from now on.
    // A second start (a test that launches again) keeps the one there is.
    static GameApplication* application = nullptr;
    if (application == nullptr) {
        application = new GameApplication();
    }
}

bool GameApplication::launch() {
    engine::Engine& engine = engine::Engine::instance();
    if (engine.getView() == nullptr) {
        auto view = std::make_unique<engine::View>(kViewName, kDesignSize);
        engine.setView(std::move(view));
    }
    engine.getView()->setDesignResolution(kDesignSize, engine::View::Policy::FixedWidth);
    engine.setDisplayStats(false);
    engine.setFrameInterval(1.0 / 60.0);
    SoundSwitch::applyStored();
    PlayerChoices::applyStored();
    for (const std::string& problem : levelTableProblems()) {
        engine::Log::error(problem + "; that level cannot be played");
    }
    engine.runWithScene(WelcomeScene::create());
    return true;
}

void GameApplication::enterBackground() {
    away_ = true;
    engine::Engine::instance().stopAnimation();
}

void GameApplication::enterForeground() {
    engine::Engine& engine = engine::Engine::instance();
    engine.startAnimation();
    if (!away_) {
        return;
    }
    away_ = false;
    pauseLevel();
}

void GameApplication::interrupted() {
    pauseLevel();
}

void GameApplication::pauseLevel() {
    engine::Engine& engine = engine::Engine::instance();
    if (auto* game = dynamic_cast<GameScene*>(engine.getRunningScene());
        game != nullptr && !engine.isInTransition()) {
        game->pauseIfPlaying();
    }
}

} // namespace coopdash
