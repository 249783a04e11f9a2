// The heads-up display of a level: birds left, lives, the pause button and the play clock.

#include "hud/StatusLayer.h"

#include "actors/ActorConventions.h"
#include "hud/EdgeFlash.h"
#include "hud/FirstPlayHint.h"
#include "hud/GamePause.h"
#include "hud/HudStyle.h"
#include "hud/LevelProgress.h"
#include "hud/PlayerChoices.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/RenderTarget.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "vocabulary/SettingsKeys.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace coopdash {

using engine::Engine;
using engine::Sprite;

namespace {
constexpr float kLifeIconScale = 0.6f;
constexpr int kLifeIconCount = 3;
// The top row sits this far above the centre: 30 points below the top of a 480-point area.
constexpr float kTopRowRise = 210;

constexpr int kLifeLostPulseMs = 150;
constexpr int kEdgeFlashZ = 10;

// The bird beside the birds-left number, in the number's own (half-size) units.
constexpr float kBirdIconScale = 0.5f;
constexpr float kBirdIconGap = 4;
} // namespace

bool StatusLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    score = 0;
    area_ = VisibleArea::current();
    panels_.attach(this, area_);
    const float top = area_.cy + kTopRowRise;

    auto* label = engine::BitmapLabel::create("0", kHudFont);
    label->setScale(kHudNumberScale);
    addChild(label);
    label->setTag(TAG_SCORE_LABEL);
    label->setPosition(area_.ox + area_.w - 15, top);
    // A child of the number, so it keeps to the number's left edge as the number changes.
    auto* bird = Sprite::create("image/bird.png");
    bird->setScale(kBirdIconScale);
    bird->setPosition(-kBirdIconGap - bird->getContentSize().width * kBirdIconScale / 2,
                      label->getContentSize().height / 2);
    label->addChild(bird);

    // At rest it shows the pressed-looking picture: the reverse of the pause scene's continue.
    auto* pause =
        engine::ImageMenuItem::create("image/CloseSelected.png", "image/CloseNormal.png",
                                      [this](engine::Ref* sender) { menuPauseCallback(sender); });
    pause->setPosition(area_.ox + 15, top);
    auto* menu = engine::Menu::create({pause});
    menu->setPosition(area_.origin());
    // A pad pauses with Start or B; its A and D-pad flap and steer.
    menu->setFocusable(false);
    addChild(menu);

    for (int i = 0; i < kLifeIconCount; ++i) {
        auto* icon = Sprite::create("image/egg-life.png");
        icon->setScale(kLifeIconScale);
        // The x of the icons does not add the visible origin.
        icon->setPosition(40 + 15 * static_cast<float>(i), top);
        lifeIcons.pushBack(icon);
        addChild(icon);
    }

    auto* keys = engine::KeyListener::create();
    keys->onReleased = [this](engine::KeyCode) { menuPauseCallback(nullptr); };
    engine.input().add(keys, this);
    scheduleUpdate();
    return true;
}

void StatusLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (clock == Clock::NotStarted) {
        clock = Clock::Running;
    }
}

void StatusLayer::update(float) {
    if (clock == Clock::Running && playFrames < INT_MAX) {
        ++playFrames;
    }
}

void StatusLayer::onGamePlaying(int value) {
    score = value;
    if (auto* label = dynamic_cast<engine::BitmapLabel*>(getChildByTag(TAG_SCORE_LABEL))) {
        label->setString(std::to_string(value));
    }
}

void StatusLayer::showLifes(int count) {
    // Fewer lives than last shown: one was lost.
    if (count < livesShown) {
        livesLost += livesShown - count;
        if (PlayerChoices::vibrationOn()) {
            Engine::instance().vibration().pulse(kLifeLostPulseMs);
        }
        flashEdge();
    }
    livesShown = count;
    for (std::size_t i = 0; i < lifeIcons.size(); ++i) {
        lifeIcons.at(i)->setVisible(static_cast<long>(i) < count);
    }
}

void StatusLayer::onGameEnd(int value) {
    score = value;
    endLevel();
    panels_.showDefeat(value);
}

void StatusLayer::onGameWin() {
    endLevel();
    LevelProgress progress(Engine::instance().settings());
    panels_.showVictory(progress.recordWin(progress.playedLevel(), playFrames, livesLost));
}

void StatusLayer::endLevel() {
    clock = Clock::Stopped;
    // Stored at once: whatever the player does next (pause and leave, close the window), the
    // next level stays open.
    LevelProgress progress(Engine::instance().settings());
    if (int level = progress.playedLevel(); !progress.unlockAfter(level)) {
        // Only an edited store holds such a number.
        engine::Log::warn("StatusLayer: stored level " + std::to_string(level) +
                          " has no next level to unlock");
    }
}

void StatusLayer::flashEdge() {
    if (PlayerChoices::reducedMotion()) {
        return;
    }
    if (edgeFlash_ == nullptr) {
        edgeFlash_ = EdgeFlash::create(area_);
        // Above the panels, so it lists after them in the tree too.
        addChild(edgeFlash_, kEdgeFlashZ);
    }
    edgeFlash_->flash();
}

void StatusLayer::menuPauseCallback(engine::Ref*) {
    Engine& engine = Engine::instance();
    auto* snapshot =
        engine::RenderTarget::create(static_cast<int>(area_.w), static_cast<int>(area_.h));
    // The first-play hint is no part of the paused game: its text would show through the
    // pause's buttons. Hidden for the picture only, so the level is as it was afterwards.
    std::vector<engine::Node*> hints;
    for (engine::Node* child : getParent()->getChildren()) {
        if (dynamic_cast<FirstPlayHint*>(child) != nullptr && child->isVisible()) {
            hints.push_back(child);
            child->setVisible(false);
        }
    }
    snapshot->begin();
    snapshot->visit(getParent());
    snapshot->end();
    for (engine::Node* hint : hints) {
        hint->setVisible(true);
    }
    // Leaving a level under way asks first; from an end panel there is nothing left to lose.
    engine.pushScene(GamePause::scene(snapshot, flow_, clock != Clock::Stopped));
}

void StatusLayer::describeState(nlohmann::json& state) const {
    state["score"] = score;
    state["playFrames"] = playFrames;
}

} // namespace coopdash
