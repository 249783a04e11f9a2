#pragma once

#include <SDL.h>

// Plugs in one of SDL's virtual game controllers, mapped as any pad SDL knows: every button and
// axis of SDL's game-controller layout. Its device index, or -1 (SDL_GetError says why).
inline int plugVirtualPad() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "virtual pad";
    return SDL_JoystickAttachVirtualEx(&pad);
}
