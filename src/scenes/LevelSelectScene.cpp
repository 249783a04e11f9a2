// Level selection's grid, laid out for the table's count of levels.

#include "scenes/LevelSelectScene.h"

#include "hud/LevelProgress.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "scenes/GameFlow.h"
#include "scenes/WelcomeScene.h"
#include "vocabulary/VisibleArea.h"

#include <nlohmann/json.hpp>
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

// The level's number sits under its button, in the game's font.
constexpr float kNumberDrop = 40;
constexpr float kNumberScale = 0.45f;
constexpr engine::Color3 kLockedNumberTint{150, 150, 160};
// The won mark over the button's top right corner, from the button's own corner.
constexpr float kStarInset = 6;

// Adds the level's number under cell, a button or a padlock of size `size`, as its child.
void addNumber(engine::Node* cell, int level, bool locked) {
    auto* number = engine::BitmapLabel::create(std::to_string(level), "fonts/futura-48.fnt");
    number->setScale(kNumberScale);
    number->setPosition(cell->getContentSize().width / 2,
                        cell->getContentSize().height / 2 - kNumberDrop);
    if (locked) {
        number->setColor(kLockedNumberTint);
    }
    cell->addChild(number);
}

void addWonMark(engine::Node* cell) {
    auto* star = Sprite::create("image/star.png");
    engine::Size size = cell->getContentSize();
    star->setPosition(size.width - kStarInset, size.height - kStarInset);
    cell->addChild(star);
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
            addNumber(padlock, level, true);
            addChild(padlock);
            continue;
        }
        auto* pressed = Sprite::create("image/key.png");
        pressed->setScale(1.1f);
        auto* key =
            engine::SpriteMenuItem::create(Sprite::create("image/key.png"), pressed,
                                           [this, level](engine::Ref*) { startLevel(level); });
        key->setPosition(place);
        addNumber(key, level, false);
        if (progress.isWon(level)) {
            addWonMark(key);
        }
        menu->addItem(key);
    }
    menu->setPosition(ox, oy);
    addChild(menu);

    auto* keys = engine::KeyListener::create();
    keys->onReleased = [](engine::KeyCode) {
        Engine::instance().replaceScene(WelcomeScene::create(), 1.0f);
    };
    engine.input().add(keys, this);
    return true;
}

void LevelSelectScene::describeState(nlohmann::json& state) const {
    LevelProgress progress(Engine::instance().settings());
    nlohmann::json won = nlohmann::json::array();
    for (int level = 1; level <= kLevelCount; ++level) {
        if (progress.isWon(level)) {
            won.push_back(level);
        }
    }
    state["won"] = won;
}

void LevelSelectScene::startLevel(int level) {
    GameFlow::shared().startLevel(level);
}

} // namespace coopdash
