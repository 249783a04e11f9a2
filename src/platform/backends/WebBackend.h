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
// design's shape; later changes of size are letterboxed. Touches are the game's touches (SDL's
// mouse copies of them are ignored), the phone's accelerometer (devicemotion) is the tilt, and
// the mouse, keyboard and game controllers work as in the desktop window. Leaving the tab is
// the background, coming back the foreground. The stored settings live in the browser's
// IndexedDB and are copied there after every write. Sound starts with the first frame shown and
// plays once the page has had a touch, click or key (browsers allow sound only after one).
//
// JavaScript reaches the game through Module.coopdash: dump() returns the state the scenario
// driver's `dump` prints, as an object; `ended` turns true when the game has ended, and the
// page's Module.onGameEnded() is called then.
class WebBackend {
public:
    struct Options {
        Size design{272, 480};
        // The settings file, in a folder kept in the browser's storage.
        std::string settingsFile = "/persistent/settings.json";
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

private:
    struct Callbacks;
    WebBackend() = default;
    // One animation frame of the page; false once the game has ended.
    bool animationFrame(double seconds);
    bool launchWhenStored();
    void handleEvents();
    void show();
    void finish();

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DesktopControls> controls_;
    std::function<void()> ready_;
    FramePacer pacer_;
    bool launched_ = false;
    bool shown_ = false;
};

} // namespace engine
