// The window's size as the windowing system has granted it.

#pragma once

#include "platform/Geometry.h"

#include <optional>

struct SDL_Window;

namespace engine {

// The size, in the window's own units (those of SDL_GetWindowSize), that the windowing system
// gives the window now, asked of the system itself. SDL records the size a change of mode asks
// for at once, before the window manager grants it, and keeps that record when none grants it
// (X11 without a window manager). nullopt where the system cannot be asked (no X11).
std::optional<Size> windowSystemSize(SDL_Window* window);

} // namespace engine
