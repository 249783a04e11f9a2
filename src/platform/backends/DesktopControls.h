// The desktop's mouse, touchscreen, keys, controllers and accelerometer turned into the
// phone's touches, tilt, flaps and back key.

#pragma once

#include "platform/input/InputEvents.h"

#include <memory>

union SDL_Event;

namespace engine {

class Letterbox;

// The desktop's inputs, read from SDL's events, delivered as the phone's:
//   touches   the left mouse button; a touchscreen's fingers (SDL's mouse copies of them are
//             ignored, or one tap would count twice)
//   tilt      Left/Right, A/D or a controller's D-pad left/right ramp it to -/+0.5 g while
//             held and back to 0; a controller's left stick; else a real accelerometer,
//             followed as it reads. Sent every other frame, 30 events a second, all the time,
//             as a phone sends them
//   a flap    Space, Up or W: a touch at the bottom centre of the visible area, where no button
//             stands
//   back key  Escape, Backspace and every other key but F1 to F12
//   a pad     a controller's A, B, Back, Start and D-pad, and its left stick pushed a step any
//             way, are the engine's pad presses (InputDispatcher::padPressed: a menu's focus,
//             else A and the D-pad's up flap, B, Back and Start are the back key)
// Controllers are SDL game controllers (buttons by SDL's mapping); every one plugged in plays.
// Unplugging the last one interrupts the game (InputDispatcher::interrupt). The mouse and the
// keys make the keyboard the device in use, the fingers the touchscreen.
// F3 toggles the physics outlines. Each input goes to the engine as it is handled; scene changes
// it asks for take effect before handle returns.
class DesktopControls {
public:
    DesktopControls();
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    // Takes the event when it is one of the inputs above (pointers land through screen); false
    // for every other event, F1 to F12 but F3 among them, which are the backend's.
    bool handle(const SDL_Event& event, const Letterbox& screen);
    // A real accelerometer's x, in g, positive when the device tilts to the right. Backends
    // whose accelerometer SDL does not see (a browser's) report it here.
    void setSensorTilt(double g);
    // Once before each frame: every other call sends the tilt, stamped with now (seconds).
    void beforeFrame(double now);

private:
    struct State;
    void handlePointer(const SDL_Event& event, const Letterbox& screen);
    bool handleKey(const SDL_Event& event);
    void handleController(const SDL_Event& event);
    // A controller's button (SDL_GameControllerButton) went down or up.
    void padButton(unsigned char button, bool down);
    void pressPad(PadButton press);
    // The controller of this instance id was unplugged.
    void removeController(int id);
    void flap();
    void sendTilt(double now);

    std::unique_ptr<State> state_;
};

} // namespace engine
