// The desktop window: the visible area scaled by a whole number, letterboxed, with the
// desktop's inputs mapped onto the phone's.

#pragma once

#include "platform/Geometry.h"
#include "platform/WindowMode.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace engine {

class Application;
class DesktopControls;
class FrameTimeLog;
class Renderer;

// The desktop window: shows the visible area scaled by a whole number that fits the screen
// (or the one asked for), letterboxed when resized, and maps the desktop's inputs onto the
// phone's as DesktopControls says: the mouse or a touchscreen for touches, arrow keys / A, D or
// a controller's stick for the tilt, Space / Up / W for a flap, other keys for the back key.
// F1 to F12 stay the desktop's: F3 toggles the physics debug view, F11 full screen. It is the
// engine's windowMode() window while it is open; losing the keyboard focus to another window
// interrupts the game (InputDispatcher::interrupt).
class WindowBackend : public WindowMode::Window {
public:
    struct Options {
        int scale = 0; // 0: the largest that fits
        bool fullscreen = false;
        Size design{272, 480};
        std::string icon; // asset name of the window's icon picture; none when empty
    };

    // Opens the window and makes it the engine's view. Null, with error set, when there is no
    // display or no renderer.
    static std::unique_ptr<WindowBackend> open(const std::string& title, const Options& options,
                                               std::string& error);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Launches app and runs frames paced to the clock until the game ends or the window closes.
    // Returns the process exit status.
    int run(Application& app);

    bool isFullscreen() const override;
    void setFullscreen(bool on) override;
    Size windowedSize() const override { return windowed_; }
    void setWindowedSize(Size pixels) override;

private:
    WindowBackend() = default;
    void handleEvents(bool& quit);
    // Minimised / restored, and the system's background and foreground notices, handed to the
    // engine as input.
    void handleWindow(const SDL_Event& event);
    void openAudio();
    // F11: full screen on, or off again.
    void toggleFullscreen();
    // After a change of mode, until the windowing system gives the window the size SDL records
    // for it: if it has not within kModeChangeMilliseconds (on X11 no window manager grants
    // full screen), SDL is told the size the window really has, so the picture fits it.
    void settleWindowSize();

    static constexpr std::uint64_t kModeChangeMilliseconds = 1000;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DesktopControls> controls_;
    Size windowed_; // the window's size out of full screen, in the desktop's pixels
    // SDL ticks (ms) of the last change of mode not yet settled, else 0.
    std::uint64_t modeChangedAt_ = 0;
    std::unique_ptr<FrameTimeLog> frameTimes_;
};

} // namespace engine
