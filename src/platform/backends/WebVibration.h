// The browser's vibration, through the page's navigator.vibrate.

#pragma once

#include "platform/Vibration.h"

namespace engine {

// The browser's vibration: the page's navigator.vibrate, where the browser has it (phones'
// browsers mostly; a desktop browser and iOS feel nothing). Built for the browser only.
class WebVibration : public Vibration::Motor {
public:
    void pulse(int milliseconds) override;
};

} // namespace engine
