// A game controller in menus: the focus shown by a first press, moved by geometry, pressed by
// A; a menu of play controls passed by; the ring drawn only while the pad is the device in use.

#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::PadButton;

class MenuFocusTest : public EngineTest {
protected:
    // A 40 x 40 button at (x, y) whose activation is recorded by its name.
    engine::MenuItem* button(const std::string& name, float x, float y) {
        auto* item = engine::ImageMenuItem::create(
            "image/sound.png", "image/sound.png",
            [this, name](engine::Ref*) { activated.push_back(name); });
        item->setPosition(x, y);
        return item;
    }
    // The focused item's place in the menu as the state report says it, or -1.
    static int focused(const engine::Menu& menu) {
        nlohmann::json state;
        menu.describeState(state);
        return state.contains("focused") ? state["focused"].get<int>() : -1;
    }
    void press(PadButton button) { backend->pad(button); }

    std::vector<std::string> activated;
};

// A plus of buttons round a centre, and one far off to the upper right:
//          1 (136, 360)             4 (250, 440)
//   0 (56, 260)  2 (136, 260)  3 (216, 260)
//          5 (136, 160)
TEST_F(MenuFocusTest, TheFocusMovesToTheNearestItemTheWayPressedAndStaysWhereNoneIs) {
    engine::Scene* scene = runScene();
    auto* menu =
        engine::Menu::create({button("0", 56, 260), button("1", 136, 360), button("2", 136, 260),
                              button("3", 216, 260), button("4", 250, 440), button("5", 136, 160)});
    scene->addChild(menu);
    press(PadButton::Right);
    ASSERT_EQ(focused(*menu), 0) << "the first press shows the focus on the first item";
    struct Case {
        PadButton button;
        int from;
        int to;
    };
    for (const Case& c : {
             Case{PadButton::Right, 0, 2}, // in line beats the nearer one above
             Case{PadButton::Right, 2, 3},
             Case{PadButton::Right, 3, 4},     // nothing in line: the one ahead, off to the side
             Case{PadButton::Right, 4, 4},     // nothing ahead: it stays
             Case{PadButton::StickLeft, 4, 1}, // the stick moves it as the D-pad does
             Case{PadButton::Up, 1, 4},
             Case{PadButton::Down, 4, 3}, // a third lower and only 34 across
             Case{PadButton::Left, 3, 2},
             Case{PadButton::StickDown, 2, 5},
             Case{PadButton::Down, 5, 5},
             Case{PadButton::Up, 5, 2},
         }) {
        ASSERT_EQ(focused(*menu), c.from);
        press(c.button);
        EXPECT_EQ(focused(*menu), c.to) << engine::padButtonName(c.button) << " from " << c.from;
    }
    EXPECT_TRUE(activated.empty()) << "moving presses nothing";
    press(PadButton::A);
    EXPECT_EQ(activated, std::vector<std::string>{"2"});
}

TEST_F(MenuFocusTest, HiddenAndDisabledItemsAreSkippedAndTheFocusNeverPressesUnseen) {
    engine::Scene* scene = runScene();
    engine::MenuItem* hidden = button("hidden", 56, 260);
    engine::MenuItem* disabled = button("disabled", 136, 260);
    hidden->setVisible(false);
    disabled->setEnabled(false);
    auto* menu = engine::Menu::create({hidden, disabled, button("shown", 216, 260)});
    scene->addChild(menu);

    press(PadButton::A);
    EXPECT_TRUE(activated.empty()) << "the first press, A too, only shows the focus";
    EXPECT_EQ(focused(*menu), 2);
    press(PadButton::Left);
    EXPECT_EQ(focused(*menu), 2);

    // A mouse or a finger takes the focus off the screen: the next press shows it again.
    eng().input().setDeviceInUse(engine::InputDevice::KeyboardAndMouse);
    EXPECT_EQ(focused(*menu), -1);
    press(PadButton::A);
    EXPECT_TRUE(activated.empty());
    press(PadButton::A);
    EXPECT_EQ(activated, std::vector<std::string>{"shown"});
}

TEST_F(MenuFocusTest, AMenuOfPlayControlsLetsThePadFlapAndGoBack) {
    engine::Scene* scene = runScene();
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    std::vector<std::string> heard;
    auto* touches = engine::TouchListener::create();
    touches->onBegan = [&](const engine::Touch& t) {
        heard.push_back("touch " + std::to_string(static_cast<int>(t.location.x)) + " " +
                        std::to_string(static_cast<int>(t.location.y)));
        return true;
    };
    eng().input().add(touches, layer);
    auto* keys = engine::KeyListener::create();
    keys->onReleased = [&](engine::KeyCode key) { heard.push_back(engine::keyName(key)); };
    eng().input().add(keys, layer);
    auto* menu = engine::Menu::create({button("pause", 20, 460)});
    menu->setFocusable(false);
    scene->addChild(menu);

    struct Case {
        PadButton button;
        std::vector<std::string> heard;
    };
    for (const Case& c : {
             Case{PadButton::A, {"touch 136 1"}},
             Case{PadButton::Up, {"touch 136 1"}},
             Case{PadButton::StickUp, {}}, // the stick steers; it never flaps
             Case{PadButton::Down, {}},
             Case{PadButton::B, {"back"}},
             Case{PadButton::Back, {"back"}},
             Case{PadButton::Start, {"back"}},
         }) {
        heard.clear();
        press(c.button);
        EXPECT_EQ(heard, c.heard) << engine::padButtonName(c.button);
    }
    EXPECT_EQ(focused(*menu), -1);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuFocusTest, AMenuEnteringWhileThePadIsInUseShowsItsFocusAndItsRing) {
    eng().input().setDeviceInUse(engine::InputDevice::Controller);
    engine::Scene* scene = runScene();
    auto* menu = engine::Menu::create({button("only", 136, 240)});
    scene->addChild(menu);
    EXPECT_EQ(focused(*menu), 0);

    // The ring: gold just outside the 40 x 40 button's box (116..156 x 220..260), none inside
    // its corner's transparent edge.
    ScreenPixels shown = ScreenPixels::grab(*backend);
    auto isGold = [](engine::Color3 c) { return c.r > 200 && c.g > 150 && c.b < 120; };
    auto gold = [&](int x, int yUp) { return isGold(shown.at(x, 480 - 1 - yUp)); };
    const float edge = engine::Menu::kRingGap + engine::Menu::kRingWidth / 2;
    EXPECT_TRUE(gold(136, static_cast<int>(260 + edge))) << "above";
    EXPECT_TRUE(gold(136, static_cast<int>(220 - edge))) << "below";
    EXPECT_TRUE(gold(static_cast<int>(116 - edge), 240)) << "left";
    EXPECT_FALSE(gold(117, 259)) << "inside the box";

    eng().input().setDeviceInUse(engine::InputDevice::Touch);
    ScreenPixels hidden = ScreenPixels::grab(*backend);
    EXPECT_FALSE(isGold(hidden.at(136, 480 - 1 - static_cast<int>(260 + edge))))
        << "no ring while the pad is not in use";
}

} // namespace
