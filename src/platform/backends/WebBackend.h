// The game in a browser page's canvas, laid out on the screen and letterboxed as it changes.

#pragma once

#include "platform/Geometry.h"
#include "platform/backends/FramePacer.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class DesktopControls;
class Renderer;

// The browser: the game in the page's canvas, which the page sizes to fill the screen. The
// screen the game lays itself out on is all of it in portrait, else the largest part of the
// design's shape; later changes of size and orientation are letterboxed. On a phone held
// sideways the game lays itself out as in portrait (the page asks the player to turn the phone
// upright, and the game waits meanwhile). With WebGL the picture has the screen's own pixels;
// without it (the software renderer) one pixel per CSS pixel, which the browser stretches.
// Touches are the game's touches (SDL's mouse copies of them are ignored), the phone's
// accelerometer (devicemotion) is the tilt, read in the frame of the screen as it is turned,
// and the mouse, keyboard and game controllers work as in the desktop window. Leaving the tab,
// or the page saying the screen is turned, is the background; coming back the foreground.
// The stored settings live in the browser's IndexedDB and are copied there after every write.
// Sound starts with the first frame shown, plays once the page has had a touch, click or key
// (browsers allow sound only after one), and is suspended while the tab is hidden.
//
// JavaScript reaches the game through Module.coopdash:
//   dump()             the state the scenario driver's `dump` prints, as an object; it leaves
//                      the effects and pulses in the record (every one since the launch, or
//                      since a recording's end, up to the record's limit)
//   back()             the back key, as the phone's back button sends it; true when it ended
//                      the game
//   tap(x, y)          a touch begun and ended at (x, y), points of the scene
//   setTurned(bool)    the screen is turned away from the game's orientation (or back)
//   isPhoneSideways()  whether the screen is a phone's held sideways
//   giveUp()           another page takes over: the game stops for good and saves no more
//   ended              true once the game has ended
// and calls the page's Module.onFirstFrame() once the first picture shows,
// Module.onKeepAwake(bool) as the running scene starts and stops simulating physics (a level
// in play: the page holds a screen wake lock meanwhile), and Module.onGameEnded() at the end.
class WebBackend {
public:
    struct Options {
        Size design{272, 480};
        // The settings file, in a folder kept in the browser's storage.
        std::string settingsFile = "/persistent/settings.json";
        // Called with the screen in pixels once the settings are loaded and the application
        // made, just before it launches (a session recorder begins there).
        std::function<void(Size screen)> beforeLaunch;
    };

    // Opens the canvas and makes it the engine's view. Null, with error set, when SDL finds no
    // canvas or no way to draw into it.
    static std::unique_ptr<WebBackend> open(const std::string& title, const Options& options,
                                            std::string& error);
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Loads the stored settings, then calls ready (which creates the application), launches
    // the shared application and runs its frames on the page's animation frames. Returns at
    // once: the page's event loop runs the game from then on, and this backend must live on
    // until the page closes.
    void start(std::function<void()> ready);

    // What the page tells the running backend (Module.coopdash.setTurned, giveUp).
    static void pageTurned(bool turned);
    static void pageGaveUp();
    // Whether the game hears input: launched, not given up, not away, not ended.
    static bool takesInput();

private:
    struct Callbacks;
    WebBackend() = default;
    // One animation frame of the page; false once the game has ended or was given up.
    bool animationFrame(double seconds);
    bool launchWhenStored();
    void handleEvents();
    void show();
    void finish();
    // The game goes to the background while any reason to be away holds.
    void setAway(bool hidden, bool turned);
    void tellKeepAwake();

    static WebBackend* current_;

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DesktopControls> controls_;
    std::function<void()> ready_;
    FramePacer pacer_;
    bool launched_ = false;
    bool shown_ = false;
    bool hidden_ = false;
    bool turned_ = false;
    bool givenUp_ = false;
    bool keepAwake_ = false;
};

} // namespace engine
