// Hearing every input as it is handed to the engine, for recording and replay.

#pragma once

#include "platform/Geometry.h"
#include "platform/input/InputEvents.h"

namespace engine {

// Hears every input the engine is handed, as it is handed over and before any listener does,
// whether or not it is then delivered (input is held back during a fade): what a recorder needs
// to hand the same input to the engine again. Locations in points of the scene.
class InputObserver {
public:
    virtual ~InputObserver() = default;

    virtual void touchBegan(int id, Vec2 location) = 0;
    virtual void touchMoved(int id, Vec2 location) = 0;
    virtual void touchEnded(int id, Vec2 location) = 0;
    virtual void touchCancelled(int id, Vec2 location) = 0;
    virtual void keyReleased(KeyCode key) = 0;
    virtual void acceleration(const Acceleration& value) = 0;
    virtual void enteredBackground() = 0;
    virtual void enteredForeground() = 0;
    virtual void padPressed(PadButton button) = 0;
    virtual void interrupted() = 0;
};

} // namespace engine
