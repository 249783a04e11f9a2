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

#include <array>
#include <nlohmann/json.hpp>
#include <string>

namespace coopdash {

using engine::Engine;
using engine::Sprite;

namespace {
struct Cell {
    float dx;
    float dy;
    void (LevelSelectScene::*handler)(engine::Ref*);
};
// Columns 80 points apart, rows 100 points apart, around the centre.
const std::array<Cell, 9> kCells{{
    {-80, 120, &LevelSelectScene::menuLevel1Callback},
    {0, 120, &LevelSelectScene::menuLevel2Callback},
    {80, 120, &LevelSelectScene::menuLevel3Callback},
    {-80, 20, &LevelSelectScene::menuLevel4Callback},
    {0, 20, &LevelSelectScene::menuLevel5Callback},
    {80, 20, &LevelSelectScene::menuLevel6Callback},
    {-80, -80, &LevelSelectScene::menuLevel7Callback},
    {0, -80, &LevelSelectScene::menuLevel8Callback},
    {80, -80, &LevelSelectScene::menuLevel9Callback},
}};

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
    for (int level = 1; level <= 9; ++level) {
        const Cell& cell = kCells[static_cast<std::size_t>(level - 1)];
        bool locked = !progress.isUnlocked(level);
        if (locked) {
            auto* padlock = Sprite::create("image/lock.png");
            padlock->setPosition(cx + cell.dx, cy + cell.dy);
            addNumber(padlock, level, true);
            addChild(padlock);
            continue;
        }
        auto* pressed = Sprite::create("image/key.png");
        pressed->setScale(1.1f);
        auto handler = cell.handler;
        auto* key = engine::SpriteMenuItem::create(
            Sprite::create("image/key.png"), pressed,
            [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        key->setPosition(cx + cell.dx, cy + cell.dy);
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
