// The game scene's set-up: background, level, heads-up display and hint.

#include "scenes/GameScene.h"

#include "actors/ActorLookTable.h"
#include "actors/BackgroundLayer.h"
#include "actors/BirdAnimations.h"
#include "actors/Chicken.h"
#include "actors/EffectAnimations.h"
#include "hud/EndPanels.h"
#include "hud/FirstPlayHint.h"
#include "hud/GamePause.h"
#include "hud/SettingsScene.h"
#include "hud/SoundSwitch.h"
#include "hud/StatusLayer.h"
#include "level/ComebackMarks.h"
#include "level/LevelLayer.h"
#include "level/LevelLayerFactory.h"
#include "level/LevelSounds.h"
#include "level/LevelTable.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/TextureCache.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/GameFlow.h"
#include "vocabulary/SettingsKeys.h"

#include <array>
#include <span>
#include <string>

namespace coopdash {

namespace {
constexpr engine::Vec2 kGravity{0, -500}; // points a second, each second

// Loads every picture and sound the level may use after its first frame (the actors' and
// effects' frames, the comeback marks, the end panels, the pause scene, the level's effects), so
// that no frame of play stops to decode one: the first tilt of a level used to decode the
// chicken's frames inside one frame, the work of 150, and the first flap read its sound. Each is
// loaded once for the whole run; a broken one is reported here, at the level's start.
void preloadPlay() {
    engine::TextureCache& textures = engine::Engine::instance().textures();
    for (std::span<const StateAnimation> animations :
         {Chicken::animations(), std::span<const StateAnimation>(kBirdAnimations)}) {
        for (const StateAnimation& animation : animations) {
            textures.preload(animation.sequence.frames);
        }
    }
    textures.preload(kDeathBondFrames);
    textures.preload(kShieldFrames);
    textures.preload(std::array{kEggLook.picture, ComebackMarks::kPicture});
    textures.preload(EndPanels::pictures());
    textures.preload(GamePause::pictures());
    textures.preload(SettingsScene::pictures());
    engine::AudioPlayer& audio = engine::Engine::instance().audio();
    for (const char* sound : sounds::kLevelSounds) {
        audio.preload(sound);
    }
    audio.preload(SoundSwitch::kSwitchedOn);
}

} // namespace

bool GameScene::init() {
    if (!Scene::initWithPhysics()) {
        return false;
    }
    preloadPlay();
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
