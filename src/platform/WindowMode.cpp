// Changing the backend's window, and telling the game.

#include "platform/WindowMode.h"

#include <algorithm>

namespace engine {

void WindowMode::setFullscreen(bool on) {
    // Asking for the mode the window is already in does nothing, so the handler is not called
    // either.
    if (window_ != nullptr && window_->isFullscreen() != on) {
        window_->setFullscreen(on);
        changed();
    }
}

void WindowMode::setWindowedSize(Size pixels) {
    if (window_ != nullptr) {
        // Each side is clamped on its own: 100 × 20000 becomes 136 × 16384.
        window_->setWindowedSize({std::clamp(pixels.width, kSmallest, kLargest),
                                  std::clamp(pixels.height, kSmallest, kLargest)});
    }
}

void WindowMode::changed() const {
    if (changed_) {
        changed_();
    }
}

} // namespace engine
