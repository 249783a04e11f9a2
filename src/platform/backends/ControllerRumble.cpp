// Rumbling every opened game controller through SDL's game controller API.

#include "platform/backends/ControllerRumble.h"

#include <SDL.h>

namespace engine {

namespace {
// Both motors at three quarters: felt clearly, not a jolt.
constexpr Uint16 kStrength = 0xC000;
} // namespace

void ControllerRumble::pulse(int milliseconds) {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        // Only controllers the game has opened; opening one here would take it from nobody.
        SDL_GameController* controller =
            SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (controller != nullptr) {
            // Fails on a controller without motors, which then simply does not shake.
            SDL_GameControllerRumble(controller, kStrength, kStrength,
                                     static_cast<Uint32>(milliseconds));
        }
    }
}

} // namespace engine
