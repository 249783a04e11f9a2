#pragma once

// The game's application object, which the engine's backends call.

#include "platform/Application.h"

namespace coopdash {

// The game's application: sets up the view and opens the welcome scene at launch; stops and
// restarts the frame loop as the app goes to the background and comes back. Coming back to a
// level in play opens the pause scene over it, as its pause button does.
class GameApplication : public engine::Application {
public:
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    // A pad unplugged, the window's focus lost: a level in play pauses, as on coming back.
    void interrupted() override;

private:
    // Opens the pause scene over a level in play (not during a fade: the level takes no input
    // yet, and the player gets it once the fade has ended).
    static void pauseLevel();
    // Between a background notice and the next foreground one. A window sends "restored" also
    // after un-maximising, which is no return from anywhere.
    bool away_ = false;
};

// The native start-up entry point, called once before the application runs. Both arguments
// (the host runtime's environment and activity) are unused on every platform.
void nativeStart(void* environment, void* activity);

} // namespace coopdash
