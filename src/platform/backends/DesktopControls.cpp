// Reading SDL's input events, ramping key and stick tilt, and handing them to the engine as
// a phone's input.

#include "platform/backends/DesktopControls.h"

#include "platform/Engine.h"
#include "platform/backends/Letterbox.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace engine {

namespace {
constexpr int kMouseTouchId = -1;
constexpr double kTiltPerKey = 0.5;      // g while a tilt key is held
constexpr double kTiltRampPerSecond = 2; // g per second towards the target
constexpr int kFramesPerTilt = 2;        // 30 accelerometer events a second
constexpr double kStickDeadZone = 0.15;  // of the stick's full travel
// A stick pushed past kStickStep of its travel is one step of a menu's focus; it steps again
// once it has come back within kStickRest.
constexpr double kStickStep = 0.6;
constexpr double kStickRest = 0.3;

// The controller's buttons the engine hears, in SDL's mapping of them (A is the bottom face
// button, whatever the pad prints on it); the others do nothing.
struct PadMapping {
    Uint8 button;
    PadButton press;
};
constexpr PadMapping kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
};

// Where a stick axis now stands, -1..1, as steps: each push past kStickStep one way is one
// press of toward (negative) or away (positive), once until it rests again.
struct StickSteps {
    int pushed = 0; // -1, 0, 1: the way the last step went, until the stick rests
    // The press this reading makes, if any.
    bool step(double at, PadButton toward, PadButton away, PadButton& press) {
        if (std::fabs(at) < kStickRest) {
            pushed = 0;
        }
        int way = at <= -kStickStep ? -1 : at >= kStickStep ? 1 : 0;
        if (way == 0 || way == pushed) {
            return false;
        }
        pushed = way;
        press = way < 0 ? toward : away;
        return true;
    }
};
} // namespace

struct DesktopControls::State {
    bool left = false; // the tilt keys
    bool right = false;
    bool padLeft = false; // a controller's D-pad
    bool padRight = false;
    double stick = 0;  // -1..1 from a controller
    StickSteps stickX; // the stick's steps of a menu's focus
    StickSteps stickY;
    double sensor = 0; // g from a real accelerometer
    bool hasSensor = false;
    double tilt = 0; // what the last event said
    // Counts calls of beforeFrame, to pick those that send the tilt.
    long frame = 0;
    // Every controller plugged in, by SDL's game-controller mapping (the database SDL carries,
    // and SDL_GAMECONTROLLERCONFIG's additions); any of them plays.
    std::vector<SDL_GameController*> controllers;
    SDL_JoystickID stickOwner = -1; // the controller whose stick moved last
    SDL_Sensor* accelerometer = nullptr;
};

DesktopControls::DesktopControls() : state_(std::make_unique<State>()) {
    // Only where the backend started SDL's sensor subsystem.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            state_->accelerometer = SDL_SensorOpen(i);
            // Stays false when the sensor cannot be opened; the tilt then rests at 0 without keys
            // or stick. The search ends at the first accelerometer either way.
            state_->hasSensor = state_->accelerometer != nullptr;
            break;
        }
    }
}

DesktopControls::~DesktopControls() {
    if (state_->accelerometer != nullptr) {
        SDL_SensorClose(state_->accelerometer);
    }
    for (SDL_GameController* controller : state_->controllers) {
        SDL_GameControllerClose(controller);
    }
}

bool DesktopControls::handle(const SDL_Event& event, const Letterbox& screen) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handlePointer(event, screen);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A refused key leaves before the scene changes are applied, as the backend is the one to
        // act on it.
        if (!handleKey(event)) {
            return false;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_SENSORUPDATE:
        handleController(event);
        break;
    default:
        return false;
    }
    Engine::instance().applySceneChanges();
    return true;
}

void DesktopControls::setSensorTilt(double g) {
    state_->hasSensor = true;
    state_->sensor = g;
}

void DesktopControls::beforeFrame(double now) {
    // The count is tested before it goes up, so the first call sends a tilt, then the third, the
    // fifth and so on.
    if (state_->frame++ % kFramesPerTilt == 0) {
        sendTilt(now);
        Engine::instance().applySceneChanges();
    }
}

void DesktopControls::handlePointer(const SDL_Event& event, const Letterbox& screen) {
    InputDispatcher& input = Engine::instance().input();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        Vec2 at = screen.windowToPoints(static_cast<float>(event.button.x),
                                        static_cast<float>(event.button.y));
        input.setDeviceInUse(InputDevice::KeyboardAndMouse);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            input.touchBegan(kMouseTouchId, at);
        } else {
            input.touchEnded(kMouseTouchId, at);
        }
        return;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID &&
            (event.motion.state & SDL_BUTTON_LMASK) != 0) {
            input.touchMoved(kMouseTouchId,
                             screen.windowToPoints(static_cast<float>(event.motion.x),
                                                   static_cast<float>(event.motion.y)));
        }
        return;
    default: {
        Vec2 at = screen.fractionToPoints(event.tfinger.x, event.tfinger.y);
        int id = static_cast<int>(event.tfinger.fingerId & 0x7fffffff);
        if (event.type == SDL_FINGERDOWN) {
            input.setDeviceInUse(InputDevice::Touch);
            input.touchBegan(id, at);
        } else if (event.type == SDL_FINGERMOTION) {
            input.touchMoved(id, at);
        } else {
            input.touchEnded(id, at);
        }
        return;
    }
    }
}

bool DesktopControls::handleKey(const SDL_Event& event) {
    SDL_Keycode key = event.key.keysym.sym;
    bool down = event.type == SDL_KEYDOWN;
    if (key == SDLK_F3) {
        if (!down) {
            Engine& engine = Engine::instance();
            engine.setPhysicsDebugDraw(!engine.isPhysicsDebugDraw());
        }
        return true;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return false;
    }
    Engine::instance().input().setDeviceInUse(InputDevice::KeyboardAndMouse);
    if (key == SDLK_LEFT || key == SDLK_a) {
        state_->left = down;
    } else if (key == SDLK_RIGHT || key == SDLK_d) {
        state_->right = down;
    } else if (key == SDLK_SPACE || key == SDLK_UP || key == SDLK_w) {
        if (down && event.key.repeat == 0) {
            flap();
        }
    } else if (!down) {
        bool back = key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
        Engine::instance().input().keyReleased(back ? KeyCode::Back : KeyCode::Other);
    }
    return true;
}

void DesktopControls::handleController(const SDL_Event& event) {
    State& in = *state_;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Opening one that is open already would only add a reference to it.
        if (SDL_GameControllerFromInstanceID(
                SDL_JoystickGetDeviceInstanceID(event.cdevice.which)) == nullptr) {
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                in.controllers.push_back(controller);
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        removeController(event.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        double at = std::clamp(event.caxis.value / 32767.0, -1.0, 1.0);
        PadButton press = PadButton::A;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            in.stick = at;
            in.stickOwner = event.caxis.which;
            if (in.stickX.step(at, PadButton::StickLeft, PadButton::StickRight, press)) {
                pressPad(press);
            }
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY &&
                   // SDL's y grows downward.
                   in.stickY.step(at, PadButton::StickUp, PadButton::StickDown, press)) {
            pressPad(press);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    default: // SDL_SENSORUPDATE
        if (in.accelerometer != nullptr) {
            float data[3] = {0, 0, 0};
            SDL_SensorGetData(in.accelerometer, data, 3);
            // SDL reads m/s² with x positive when the right side points up.
            setSensorTilt(-data[0] / SDL_STANDARD_GRAVITY);
        }
        break;
    }
}

void DesktopControls::padButton(Uint8 button, bool down) {
    const PadMapping* found = std::find_if(std::begin(kPadButtons), std::end(kPadButtons),
                                           [&](const PadMapping& b) { return b.button == button; });
    if (found == std::end(kPadButtons)) {
        return;
    }
    // The D-pad's left and right also tilt while held, as the arrow keys do.
    if (found->press == PadButton::Left) {
        state_->padLeft = down;
    } else if (found->press == PadButton::Right) {
        state_->padRight = down;
    }
    if (down) {
        pressPad(found->press);
    }
}

void DesktopControls::pressPad(PadButton press) {
    Engine::instance().input().padPressed(press);
}

void DesktopControls::removeController(SDL_JoystickID id) {
    State& in = *state_;
    auto gone = std::find_if(in.controllers.begin(), in.controllers.end(), [&](auto* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    if (gone == in.controllers.end()) {
        return;
    }
    SDL_GameControllerClose(*gone);
    in.controllers.erase(gone);
    if (in.stickOwner == id) {
        in.stick = 0;
    }
    // Its held D-pad would otherwise tilt for ever.
    in.padLeft = false;
    in.padRight = false;
    in.stickX = {};
    in.stickY = {};
    if (in.controllers.empty()) {
        // A player whose pad went (a flat battery, a cable pulled) cannot play on.
        Engine::instance().input().interrupt();
    }
}

void DesktopControls::flap() {
    InputDispatcher& input = Engine::instance().input();
    Vec2 at = InputDispatcher::flapSpot();
    input.touchBegan(InputDispatcher::kFlapTouchId, at);
    input.touchEnded(InputDispatcher::kFlapTouchId, at);
}

void DesktopControls::sendTilt(double now) {
    State& in = *state_;
    // Left and right together cancel out, and the choice then falls to the stick or the sensor as
    // if no key were held.
    bool keys = (in.left || in.padLeft) != (in.right || in.padRight);
    bool stick = std::fabs(in.stick) > kStickDeadZone;
    double target = in.hasSensor ? in.sensor : 0;
    if (keys) {
        target = in.left || in.padLeft ? -kTiltPerKey : kTiltPerKey;
    } else if (stick) {
        // Scaled so that a full stick matches a held key: 0.5 of the travel asks for 0.25 g.
        // Travel inside the dead zone does not get here, so a worn stick at rest causes no drift.
        target = in.stick * kTiltPerKey;
    }
    // At 30 events a second this is about 0.067 g an event, so going from level to 0.5 g takes 8
    // events, roughly a quarter of a second.
    double step = kTiltRampPerSecond * Engine::kFrameStep * kFramesPerTilt;
    if (in.hasSensor && !keys && !stick) {
        in.tilt = target; // a real accelerometer is followed as it reads
    } else if (in.tilt < target) {
        // The min here and the max below stop the ramp at the target; without them the tilt would
        // swing to and fro around it.
        in.tilt = std::min(target, in.tilt + step);
    } else {
        in.tilt = std::max(target, in.tilt - step);
    }
    Acceleration a;
    a.x = in.tilt;
    a.z = -1;
    a.timestamp = now;
    Engine::instance().input().acceleration(a);
}

} // namespace engine
