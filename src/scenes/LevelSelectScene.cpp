#include "scenes/LevelSelectScene.h"

#include "app/SettingsKeys.h"
#include "app/VisibleArea.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "scenes/GameScene.h"
#include "scenes/WelcomeScene.h"

#include <array>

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
    for (int level = 1; level <= 9; ++level) {
        const Cell& cell = kCells[static_cast<std::size_t>(level - 1)];
        bool locked = engine.settings().getBool(settings::levelLockKey(level),
                                                settings::levelLockDefault(level));
        if (locked) {
            auto* padlock = Sprite::create("image/lock.png");
            padlock->setPosition(cx + cell.dx, cy + cell.dy);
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

void LevelSelectScene::startLevel(int level) {
    Engine& engine = Engine::instance();
    engine.settings().setInt(settings::kLevelSelect, level);
    engine.replaceScene(GameScene::create(), 1.0f);
}

} // namespace coopdash
