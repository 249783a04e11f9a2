// Level selection's grid, laid out for the table's count of levels.

#include "scenes/LevelSelectScene.h"

#include "hud/HudStyle.h"
#include "hud/LevelProgress.h"
#include "hud/StarRow.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/ArrivalWait.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "scenes/GameFlow.h"
#include "scenes/WelcomeScene.h"
#include "vocabulary/FileParts.h"
#include "vocabulary/VisibleArea.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace coopdash {

using engine::Engine;
using engine::Sprite;

namespace {
// Three columns 80 points apart, rows 100 points apart, the first row 120 above the centre.
constexpr int kColumns = 3;
constexpr float kColumnStep = 80;
constexpr float kRowStep = 100;
constexpr float kFirstRowRise = 120;
// A fourth row still fits a 480-point area (its numbers 20 points above the bottom edge); a
// fifth does not.
constexpr int kMaxRows = 4;
static_assert(kLevelCount <= kColumns * kMaxRows,
              "level selection lays out four rows of three: give it a second page first");

// The offset of level's button from the centre of the visible area.
engine::Vec2 cellOffset(int level) {
    const int index = level - 1;
    return {kColumnStep * static_cast<float>(index % kColumns - 1),
            kFirstRowRise - kRowStep * static_cast<float>(index / kColumns)};
}

// The level's number sits under its button, in the game's font; a won level's best time under
// the number, smaller.
constexpr float kNumberDrop = 40;
constexpr float kNumberScale = 0.45f;
constexpr float kTimeDrop = 57;
constexpr float kTimeScale = 0.3f;
constexpr engine::Color3 kLockedNumberTint{150, 150, 160};
// A won level's stars, a row along the button's top edge; those not earned dimmed.
constexpr float kStarScale = 0.75f;
constexpr float kStarGap = 17;
// The back arrow in the top left corner, from the corner to its centre.
constexpr float kBackInset = 30;

// A label in the game's font under cell (a button or a padlock), as its child, dy below the
// cell's centre.
engine::BitmapLabel* addCaption(engine::Node* cell, const std::string& text, float dy,
                                float scale) {
    auto* label = engine::BitmapLabel::create(text, kHudFont);
    label->setScale(scale);
    label->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2 - dy);
    cell->addChild(label);
    return label;
}
} // namespace

bool LevelSelectScene::init() {
    if (!Scene::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    const auto [ox, oy, w, h, cx, cy] = VisibleArea::current();

    auto* background = Sprite::create("image/00.png");
    background->setPosition(cx, cy);
    addChild(background);

    auto* menu = engine::Menu::create();
    LevelProgress progress(engine.settings());
    for (int level = 1; level <= kLevelCount; ++level) {
        const engine::Vec2 place{cx + cellOffset(level).x, cy + cellOffset(level).y};
        bool locked = !progress.isUnlocked(level);
        if (locked) {
            auto* padlock = Sprite::create("image/lock.png");
            padlock->setPosition(place);
            addCaption(padlock, std::to_string(level), kNumberDrop, kNumberScale)
                ->setColor(kLockedNumberTint);
            addChild(padlock);
            continue;
        }
        auto* pressed = Sprite::create("image/key.png");
        pressed->setScale(1.1f);
        auto* key = engine::SpriteMenuItem::create(
            Sprite::create("image/key.png"), pressed, [this, level](engine::Ref* sender) {
                engine::ArrivalWait::runWhenIn(dynamic_cast<engine::Node*>(sender),
                                               file_parts::kLevels,
                                               [this, level] { startLevel(level); });
            });
        key->setPosition(place);
        addCaption(key, std::to_string(level), kNumberDrop, kNumberScale);
        if (std::optional<int> best = progress.bestFrames(level)) {
            addCaption(key, LevelProgress::clockText(*best), kTimeDrop, kTimeScale);
            engine::Size size = key->getContentSize();
            addStarRow(key, {size.width / 2, size.height}, kStarGap, kStarScale,
                       progress.bestStars(level));
        }
        menu->addItem(key);
    }
    // The way back without a back key (an installed web app on a phone has none).
    auto* back = engine::ImageMenuItem::create(kBackArrowPicture, kBackArrowPicture,
                                               [](engine::Ref*) { backToTitle(); });
    back->setPosition(ox + kBackInset, oy + h - kBackInset);
    menu->addItem(back);
    menu->setPosition(ox, oy);
    addChild(menu);

    auto* keys = engine::KeyListener::create();
    keys->onReleased = [](engine::KeyCode) { backToTitle(); };
    engine.input().add(keys, this);
    return true;
}

void LevelSelectScene::describeState(nlohmann::json& state) const {
    LevelProgress progress(Engine::instance().settings());
    nlohmann::json won = nlohmann::json::array();
    nlohmann::json stars = nlohmann::json::array();
    for (int level = 1; level <= kLevelCount; ++level) {
        if (progress.isWon(level)) {
            won.push_back(level);
        }
        stars.push_back(progress.bestStars(level));
    }
    state["won"] = won;
    state["stars"] = stars;
}

void LevelSelectScene::backToTitle() {
    Engine::instance().replaceScene(WelcomeScene::create(), 1.0f);
}

void LevelSelectScene::startLevel(int level) {
    GameFlow::shared().startLevel(level);
}

} // namespace coopdash
