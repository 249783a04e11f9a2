// The defeat and victory panels and their buttons, drawn into the status layer.

#include "hud/EndPanels.h"

#include "hud/HudStyle.h"
#include "hud/SceneFlow.h"
#include "hud/SinkingButton.h"
#include "hud/StarRow.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/actions/BasicActions.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"

#include <optional>
#include <string>

namespace coopdash {

using engine::Engine;
using engine::Sprite;

namespace {
constexpr float kPanelPictureSeconds = 0.5f;
constexpr float kScoreSlideSeconds = 0.8f;
constexpr float kButtonsFadeSeconds = 0.1f;
// The restart button sinks this far while pressed, in points.
constexpr float kRestartDrop = 4;

constexpr const char* kVictoryBanner = "image/head.png";
constexpr const char* kDefeatBanner = "image/gameover.png";
constexpr const char* kNextArrow = kBackArrowPicture; // turned round
constexpr const char* kRestartPicture = "image/replay.png";
constexpr const char* kPictures[] = {kVictoryBanner, kDefeatBanner, kNextArrow, kRestartPicture,
                                     kStarPicture};

// The victory panel's two lines, under the banner's centre, in points.
constexpr float kTimeLineDrop = 58;
constexpr float kBestLineDrop = 80;
constexpr float kPanelLineScale = 0.45f;
// The win's stars, a row under the time lines, and the level's most under them.
constexpr float kStarRowDrop = 106;
constexpr float kStarGap = 26;
constexpr float kStarsLineDrop = 130;
// The caption under the defeat panel's number, in the number's units.
constexpr float kCaptionDrop = 6;
constexpr float kCaptionScale = 0.7f;
} // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const char* const> EndPanels::pictures() {
    return kPictures;
}

// Comes before either show call: both add children through host_ without checking it for null.
void EndPanels::attach(engine::Layer* host, const VisibleArea& area) {
    host_ = host;
    area_ = area;
}

void EndPanels::showVictory(const LevelProgress::Win& win) {
    Sprite* banner = showPanelPicture(kVictoryBanner, 130, &EndPanels::fadeInRestartBtn);
    // Children of the banner, so the panel keeps its shape in the layer.
    const float bannerY = banner->getContentSize().height / 2;
    addCaption(banner, "time " + LevelProgress::clockText(win.frames), kTimeLineDrop - bannerY,
               kPanelLineScale);
    // With a new best, the best time equals the time on the line above, so words take its place.
    addCaption(banner,
               win.newBest ? std::string("new best")
                           : "best " + LevelProgress::clockText(win.bestFrames),
               kBestLineDrop - bannerY, kPanelLineScale);
    // The star row takes a position, not a drop, hence the opposite sign: for a banner 100 high, y
    // is 50 - 106 = -56.
    addStarRow(banner, {banner->getContentSize().width / 2, bannerY - kStarRowDrop}, kStarGap, 1,
               win.stars);
    addCaption(banner, "most stars " + std::to_string(win.bestStars), kStarsLineDrop - bannerY,
               kPanelLineScale);
}

// dy and scale are in the units of the node above, so that node's own scale applies on top. Under
// the defeat number, drawn at 0.5, a caption scale of 0.7 shows as 0.35 and a drop of 6 as 3
// points.
void EndPanels::addCaption(engine::Node* above, const std::string& text, float dy, float scale) {
    auto* caption = engine::BitmapLabel::create(text, kHudFont);
    caption->setScale(scale);
    caption->setPosition(above->getContentSize().width / 2, -dy);
    above->addChild(caption);
}

void EndPanels::showDefeat(int birdsLeft) {
    // Kept in a member because a Step takes no arguments; jumpToScorePanel() reads it once the
    // picture's fade has ended.
    finalNumber_ = birdsLeft;
    showPanelPicture(kDefeatBanner, 145, &EndPanels::jumpToScorePanel);
}

Sprite* EndPanels::showPanelPicture(const char* picture, float rise, Step next) {
    const float cx = area_.cx;
    const float cy = area_.cy;
    auto* sprite = Sprite::create(picture);
    sprite->setPosition(cx, cy + rise);
    host_->addChild(sprite);
    // The victory panel goes from here straight to the buttons, the defeat panel first to its
    // number.
    runThen(sprite, engine::FadeIn::create(kPanelPictureSeconds), next);
    return sprite;
}

void EndPanels::jumpToScorePanel() {
    const float cx = area_.cx;
    const float cy = area_.cy;
    auto* label = engine::BitmapLabel::create("0", kHudFont);
    label->setString(std::to_string(finalNumber_));
    label->setScale(kHudNumberScale);
    // The slide starts 50 points left of the centre and 10 below its end, and the caption moves
    // along as the label's child.
    label->setPosition(cx - 50, cy);
    addCaption(label, "birds left", kCaptionDrop, kCaptionScale);
    host_->addChild(label);
    runThen(label,
            engine::EaseExponentialOut::create(
                engine::MoveTo::create(kScoreSlideSeconds, {cx, cy + 10})),
            &EndPanels::fadeInRestartBtn);
}

// The closing call holds a plain pointer to this object, so the object has to live as long as the
// node can still run the sequence. Each step starts the next one this way, which keeps the panel's
// parts in order without a timer of their own.
void EndPanels::runThen(engine::Node* node, engine::Action* action, Step next) {
    node->stopAllActions();
    node->runAction(engine::Sequence::create(
        action, engine::CallFunction::create([this, next] { (this->*next)(); })));
}

// The last step of both panels. It runs once per panel shown and adds a new pair of buttons each
// time.
void EndPanels::fadeInRestartBtn() {
    const float cx = area_.cx;
    const float cy = area_.cy;
    auto* container = engine::Node::create();

    auto* arrow = Sprite::create(kNextArrow);
    arrow->setFlippedX(true);

    auto* next = engine::SpriteMenuItem::create(
        arrow, nullptr, [this](engine::Ref* sender) { menuNextLevelCallback(sender); });
    next->setPosition(cx + 50, cy - 100);

    auto* restart = createSinkingButton(kRestartPicture, kRestartDrop, [this](engine::Ref* sender) {
        menuRestartCallback(sender);
    });
    restart->setPosition(cx - 50, cy - 100);

    auto* menu = engine::Menu::create({restart, next});
    menu->setPosition(area_.origin());
    container->addChild(menu);
    host_->addChild(container);
    container->stopAllActions();
    // One action on the shared container brings in both buttons together.
    container->runAction(engine::FadeIn::create(kButtonsFadeSeconds));
}

void EndPanels::menuRestartCallback(engine::Ref*) {
    if (flow_ == nullptr) {
        engine::Log::warn("EndPanels: no scene flow set; restart does nothing");
        return;
    }
    flow_->restartLevel();
}

void EndPanels::menuNextLevelCallback(engine::Ref*) {
    if (flow_ == nullptr) {
        engine::Log::warn("EndPanels: no scene flow set; next level does nothing");
        return;
    }
    // The level is read from the settings at the press; the panel keeps no copy of it.
    const int played = LevelProgress(Engine::instance().settings()).playedLevel();
    // Every number below kLevelCount leads to the one after it, so the 0 read when nothing is
    // stored starts level 1. The last level has no next one and goes to the finale.
    if (std::optional<int> next = LevelProgress::nextLevel(played)) {
        flow_->startLevel(*next);
    } else if (played == kLevelCount) {
        flow_->showFinale();
    }
    // Any other number is an edited store's: the arrow does nothing.
}

} // namespace coopdash
