// Tells a program that drives the window (a test, a script) that the window is up.

#pragma once

struct SDL_Window;

namespace engine {

// When the environment names a file in COOPDASH_WINDOW_READY, the window writes it once its
// first frame is on the screen: "window ID" (the X11 window's id, in decimal; absent on other
// display systems) and then "first-frame", one a line. The file appears whole (written beside
// it and renamed into place), so a reader that sees it can use the window at once, without
// searching the display for it while windows come and go. Nothing is done when unset.
void noteWindowReady(SDL_Window* window);

} // namespace engine
