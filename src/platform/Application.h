// The game's application: the one shared instance the backend launches, sends to the
// background and brings back.

#pragma once

namespace engine {

// The game's application. Constructing one registers it as the shared application; the
// backend calls it once the view exists (launch) and as the app goes to the background and
// comes back.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* shared();

    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The player's attention was called away for a moment (a controller unplugged, the window
    // no longer the one typed into) while the app stays in front. Nothing by default.
    virtual void interrupted() {}
};

} // namespace engine
