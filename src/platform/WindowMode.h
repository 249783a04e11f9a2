// Full screen and the window's size, where the device has a window to change.

#pragma once

#include "platform/Geometry.h"

#include <functional>

namespace engine {

// The device's window, as the game may change it: full screen, and its size out of full
// screen. A phone, a browser's page and the headless backend have none to change.
class WindowMode {
public:
    // The backend's window. Called on the main thread; none of them may block.
    class Window {
    public:
        virtual ~Window() = default;
        virtual bool isFullscreen() const = 0;
        virtual void setFullscreen(bool on) = 0;
        // Out of full screen, in the desktop's pixels (what the window system calls its size).
        virtual Size windowedSize() const = 0;
        virtual void setWindowedSize(Size pixels) = 0;
    };

    // Not owned: the backend sets itself while its window is open and null as it closes it.
    void setWindow(Window* window) { window_ = window; }
    bool hasWindow() const { return window_ != nullptr; }

    // False, and nothing changes, without a window.
    bool isFullscreen() const { return window_ != nullptr && window_->isFullscreen(); }
    void setFullscreen(bool on);
    // Zero without a window.
    Size windowedSize() const { return window_ != nullptr ? window_->windowedSize() : Size{}; }
    // Sizes below kSmallest or above kLargest pixels a side are brought within them.
    void setWindowedSize(Size pixels);
    static constexpr float kSmallest = 136;
    static constexpr float kLargest = 16384;

    // Called once after each change of full screen (F11, setFullscreen) and once as the window
    // closes, so the game may keep the window as the player left it. Empty for none.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // The backend's: a change happened.
    void changed() const;

private:
    Window* window_ = nullptr;
    std::function<void()> changed_;
};

} // namespace engine
