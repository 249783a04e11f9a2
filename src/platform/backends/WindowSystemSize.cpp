// Asking X11 itself for the window's size; nothing without X11.

#include "platform/backends/WindowSystemSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if COOPDASH_X11
#include <X11/Xlib.h>
#endif

namespace engine {

// Reads the window's current width and height from the X server through the handles SDL holds, and
// gives nullopt in a build without X11, on another display system or when a query fails.
std::optional<Size> windowSystemSize(SDL_Window* window) {
#if COOPDASH_X11
    SDL_SysWMinfo info;
    // SDL checks this version to know which layout of info the caller uses, so it is set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                     &border, &depth) == 0) {
        return std::nullopt;
    }
    return Size{static_cast<float>(width), static_cast<float>(height)};
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace engine
