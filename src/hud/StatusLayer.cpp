#include "hud/StatusLayer.h"

#include "actors/ActorConventions.h"
#include "hud/GamePause.h"
#include "hud/LevelProgress.h"
#include "hud/SoundSwitch.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/actions/BasicActions.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/RenderTarget.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "vocabulary/SettingsKeys.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <string>

namespace coopdash {

using engine::Engine;
using engine::Sprite;

namespace {
constexpr const char* kFont = "fonts/futura-48.fnt";
constexpr float kLabelScale = 0.5f;
constexpr float kLifeIconScale = 0.6f;
constexpr int kLifeIconCount = 3;
// The top row sits this far above the centre: 30 points below the top of a 480-point area.
constexpr float kTopRowRise = 210;

constexpr float kPanelPictureSeconds = 0.5f;
constexpr float kScoreSlideSeconds = 0.8f;
constexpr float kButtonsFadeSeconds = 0.1f;
constexpr int kLastLevel = 9;
constexpr int kLifeLostPulseMs = 150;

// The bird beside the birds-left number, in the number's own (half-size) units.
constexpr float kBirdIconScale = 0.5f;
constexpr float kBirdIconGap = 4;
// The victory panel's two lines, under the banner's centre, in points.
constexpr float kTimeLineDrop = 58;
constexpr float kBestLineDrop = 80;
constexpr float kPanelLineScale = 0.45f;
// The caption under the defeat panel's number, in the number's units.
constexpr float kCaptionDrop = 6;
constexpr float kCaptionScale = 0.7f;
} // namespace

bool StatusLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    score = 0;
    visibleSize = engine.getVisibleSize();
    visibleOrigin = engine.getVisibleOrigin();
    const float top = visibleOrigin.y + visibleSize.height / 2 + kTopRowRise;

    auto* label = engine::BitmapLabel::create("0", kFont);
    label->setScale(kLabelScale);
    addChild(label);
    label->setTag(TAG_SCORE_LABEL);
    label->setPosition(visibleOrigin.x + visibleSize.width - 15, top);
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
    pause->setPosition(visibleOrigin.x + 15, top);
    auto* menu = engine::Menu::create({pause});
    menu->setPosition(visibleOrigin);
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
    // Fewer lives than last shown: one was lost. The pulse is sound's kin: none while muted.
    if (count < livesShown && SoundSwitch::isOn()) {
        Engine::instance().vibration().pulse(kLifeLostPulseMs);
    }
    livesShown = count;
    for (std::size_t i = 0; i < lifeIcons.size(); ++i) {
        lifeIcons.at(i)->setVisible(static_cast<long>(i) < count);
    }
}

void StatusLayer::onGameEnd(int value) {
    score = value;
    clock = Clock::Stopped;
    fadeInGameOver();
}

void StatusLayer::onGameWin() {
    clock = Clock::Stopped;
    int level = Engine::instance().settings().getInt(settings::kLevelSelect,
                                                     settings::kLevelSelectDefaultForPanel);
    LevelProgress::Win win =
        LevelProgress(Engine::instance().settings()).recordWin(level, playFrames);
    Sprite* banner = showPanelPicture("image/head.png", 130, &StatusLayer::fadeInRestartBtn);
    // Children of the banner, so the panel keeps its shape in the layer.
    const float bannerY = banner->getContentSize().height / 2;
    addCaption(banner, "time " + LevelProgress::clockText(win.frames), kTimeLineDrop - bannerY,
               kPanelLineScale);
    addCaption(banner,
               win.newBest ? std::string("new best")
                           : "best " + LevelProgress::clockText(win.bestFrames),
               kBestLineDrop - bannerY, kPanelLineScale);
}

void StatusLayer::addCaption(engine::Node* above, const std::string& text, float dy, float scale) {
    auto* caption = engine::BitmapLabel::create(text, kFont);
    caption->setScale(scale);
    caption->setPosition(above->getContentSize().width / 2, -dy);
    above->addChild(caption);
}

void StatusLayer::fadeInGameOver() {
    showPanelPicture("image/gameover.png", 145, &StatusLayer::jumpToScorePanel);
}

Sprite* StatusLayer::showPanelPicture(const char* picture, float rise, Step next) {
    const auto [cx, cy] = centre();
    auto* sprite = Sprite::create(picture);
    sprite->setPosition(cx, cy + rise);
    addChild(sprite);
    runThen(sprite, engine::FadeIn::create(kPanelPictureSeconds), next);
    return sprite;
}

void StatusLayer::jumpToScorePanel() {
    const auto [cx, cy] = centre();
    auto* label = engine::BitmapLabel::create("0", kFont);
    label->setString(std::to_string(score));
    label->setScale(kLabelScale);
    label->setPosition(cx - 50, cy);
    addCaption(label, "birds left", kCaptionDrop, kCaptionScale);
    addChild(label);
    runThen(label,
            engine::EaseExponentialOut::create(
                engine::MoveTo::create(kScoreSlideSeconds, {cx, cy + 10})),
            &StatusLayer::fadeInRestartBtn);
}

engine::Vec2 StatusLayer::centre() const {
    return {visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2};
}

void StatusLayer::runThen(engine::Node* node, engine::Action* action, Step next) {
    node->stopAllActions();
    node->runAction(engine::Sequence::create(
        action, engine::CallFunction::create([this, next] { (this->*next)(); })));
}

void StatusLayer::fadeInRestartBtn() {
    engine::SettingsStore& store = Engine::instance().settings();
    const auto [cx, cy] = centre();
    auto* container = engine::Node::create();

    auto* arrow = Sprite::create("image/back.png");
    arrow->setFlippedX(true);

    int level = store.getInt(settings::kLevelSelect, settings::kLevelSelectDefaultForPanel);
    if (level == INT_MAX) {
        // Only an edited store holds this; there is no number after it to unlock.
        engine::Log::warn("StatusLayer: stored level " + std::to_string(level) +
                          " has no next level to unlock");
    } else {
        store.setBool(settings::levelLockKey(level + 1), false);
    }

    auto* next = engine::SpriteMenuItem::create(
        arrow, nullptr, [this](engine::Ref* sender) { menuNextLevelCallback(sender); });
    next->setPosition(cx + 50, cy - 100);

    auto* pressed = Sprite::create("image/replay.png");
    pressed->setPositionY(-4); // the pressed button sits 4 points lower
    auto* restart = engine::SpriteMenuItem::create(
        Sprite::create("image/replay.png"), pressed,
        [this](engine::Ref* sender) { menuRestartCallback(sender); });
    restart->setPosition(cx - 50, cy - 100);

    auto* menu = engine::Menu::create({restart, next});
    menu->setPosition(visibleOrigin);
    container->addChild(menu);
    addChild(container);
    container->stopAllActions();
    container->runAction(engine::FadeIn::create(kButtonsFadeSeconds));
}

void StatusLayer::menuRestartCallback(engine::Ref*) {
    if (flow_ == nullptr) {
        engine::Log::warn("StatusLayer: no scene flow set; restart does nothing");
        return;
    }
    flow_->restartLevel();
}

void StatusLayer::menuNextLevelCallback(engine::Ref*) {
    Engine& engine = Engine::instance();
    int level =
        engine.settings().getInt(settings::kLevelSelect, settings::kLevelSelectDefaultForPanel);
    if (level >= kLastLevel) {
        return;
    }
    if (flow_ == nullptr) {
        engine::Log::warn("StatusLayer: no scene flow set; next level does nothing");
        return;
    }
    flow_->startLevel(level + 1);
}

void StatusLayer::menuPauseCallback(engine::Ref*) {
    Engine& engine = Engine::instance();
    auto* snapshot = engine::RenderTarget::create(static_cast<int>(visibleSize.width),
                                                  static_cast<int>(visibleSize.height));
    snapshot->begin();
    snapshot->visit(getParent());
    snapshot->end();
    engine.pushScene(GamePause::scene(snapshot, flow_));
}

void StatusLayer::describeState(nlohmann::json& state) const {
    state["score"] = score;
    state["playFrames"] = playFrames;
}

} // namespace coopdash
