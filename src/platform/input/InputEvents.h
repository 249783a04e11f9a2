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

} // namespace engine
