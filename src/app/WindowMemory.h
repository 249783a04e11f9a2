#pragma once

// The desktop window as the player left it, kept between runs.

namespace coopdash {

// Keeps the window's full screen and its size out of full screen in the stored settings
// ("windowFullScreen", "windowWidth", "windowHeight"), and gives a new window what they hold.
// Nothing happens where the device has no window to change.
class WindowMemory {
public:
    // Gives the window the stored size and full screen, then keeps it as it changes (a change
    // of full screen, and the window as it closes). With chosen (the command line asked for a
    // scale or for full screen) the window stays as chosen, and is kept from then on.
    static void restore(bool chosen);
    // Stores the window as it is now; writes only what differs from what is stored (or, while
    // nothing is, from the window as it opened).
    static void keep();
};

} // namespace coopdash
