// The input the engine is handed: touches, accelerometer readings and keys.

#pragma once

#include "platform/Geometry.h"

#include <string>

namespace engine {

// One finger (or the mouse button) on the screen, in points of the scene.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

// An accelerometer reading: x, y, z in units of gravity; timestamp in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

// The device's keys. The game reacts to any key alike; the names matter to the scenario driver.
enum class KeyCode { Back, Menu, Enter, Space, Other };

const char* keyName(KeyCode key);
// The key of a driver name: "back", "menu", "enter", "space" or "other" (any key the game does
// not tell apart); false for anything else.
bool keyFromName(const std::string& name, KeyCode& key);

// A game controller's press, in SDL's mapping of its buttons (A is the bottom face button,
// whatever the pad prints on it). The D-pad's directions and the left stick's are apart: the
// D-pad's up also flaps in play, the stick's never does.
enum class PadButton {
    A,
    B,
    Back,
    Start,
    Up,
    Down,
    Left,
    Right,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
};

// The driver's names: "a", "b", "back", "start", "up", "down", "left", "right", "stick-up",
// "stick-down", "stick-left", "stick-right".
const char* padButtonName(PadButton button);
// False for a name that is none of them.
bool padButtonFromName(const std::string& name, PadButton& button);

// What the player last played with: the game names its controls by it.
enum class InputDevice {
    Touch,            // a phone's screen and tilt (headless runs too)
    KeyboardAndMouse, // a desktop's
    Controller,       // a game controller
};

} // namespace engine
