// The title screen's layout and buttons.

#include "scenes/WelcomeScene.h"

#include "hud/SettingsScene.h"
#include "hud/SinkingButton.h"
#include "hud/SoundSwitch.h"
#include "level/LevelScenery.h"
#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/ArrivalWait.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "scenes/LevelSelectScene.h"
#include "vocabulary/FileParts.h"
#include "vocabulary/VisibleArea.h"

#include <nlohmann/json.hpp>

namespace coopdash {

using engine::Engine;
using engine::Sprite;

namespace {
// The settings' gear, in from the top right corner.
constexpr float kGearInset = 28;
} // namespace

// Adds the pictures from back to front, then puts the three buttons in one menu, added last so
// that it lies over them.
bool WelcomeScene::init() {
    if (!Scene::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    const auto [ox, oy, w, h, cx, cy] = VisibleArea::current();
    soundOn = SoundSwitch::isOn();

    auto* background = Sprite::create("image/00.png");
    background->setPosition(cx, cy);
    addChild(background);
    auto* earth = Sprite::create("image/earth.png");
    // The sprite is placed by its centre, so adding half its height puts its lower edge 240 points
    // below the centre of the area: a picture 100 points tall would be centred at cy - 190.
    earth->setPosition(cx, cy - 240 + earth->getContentSize().height / 2);
    addChild(earth);
    // On a screen taller than the design, soil under the earth as the levels have it.
    if (Sprite* soil = soilBelowGround(VisibleArea::current())) {
        addChild(soil);
    }
    auto* title = Sprite::create("image/coopdash.png");
    title->setPosition(cx, cy + 150);
    addChild(title);

    // The start button sinks 5 points while pressed.
    auto* start = createSinkingButton("image/button.png", 5,
                                      [this](engine::Ref* sender) { menuStartCallback(sender); });
    start->setPosition(cx, cy + 50);

    // The null sender is harmless, as menuMusicCallback ignores its argument.
    auto* toggle = SoundSwitch::createToggle([this] { menuMusicCallback(nullptr); });
    toggle->setPosition(cx, cy - 50);

    auto* gear = SettingsScene::createGearButton();
    // In an area of 320 by 480 the gear's centre is at cx + 132, cy + 212.
    gear->setPosition(cx + w / 2 - kGearInset, cy + h / 2 - kGearInset);

    auto* menu = engine::Menu::create({start, toggle, gear});
    menu->setPosition(ox, oy);
    addChild(menu);

    auto* keys = engine::KeyListener::create();
    keys->onReleased = [](engine::KeyCode) { Engine::instance().end(); };
    engine.input().add(keys, this);
    return true;
}

// init runs once for a scene, but this runs at each entry, including the return from a scene
// pushed over it.
void WelcomeScene::onEnter() {
    Scene::onEnter();
    soundOn = SoundSwitch::isOn(); // the settings, pushed over this scene, may have changed it
}

void WelcomeScene::menuStartCallback(engine::Ref* sender) {
    // Level selection needs the font and pictures of the kMenus part, so the change waits until
    // they have arrived. The inner function captures nothing and does not depend on this scene.
    engine::ArrivalWait::runWhenIn(dynamic_cast<engine::Node*>(sender), file_parts::kMenus, [] {
        Engine::instance().replaceScene(LevelSelectScene::create(), 1.0f);
    });
}

void WelcomeScene::menuMusicCallback(engine::Ref*) {
    // Reads the switch again instead of flipping soundOn, so the field cannot drift from the real
    // state.
    soundOn = SoundSwitch::isOn();
}

void WelcomeScene::describeState(nlohmann::json& state) const {
    state["soundOn"] = soundOn;
}

} // namespace coopdash
