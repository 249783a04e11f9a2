// The window's vibration: a rumble of the game controllers plugged in.

#pragma once

#include "platform/Vibration.h"

namespace engine {

// The window's vibration: a rumble of every game controller plugged in that SDL can rumble
// (the others, and a desktop without controllers, feel nothing).
class ControllerRumble : public Vibration::Motor {
public:
    void pulse(int milliseconds) override;
};

} // namespace engine
