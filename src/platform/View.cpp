// Working out the visible area and pixel scale from the screen and design resolution.

#include "platform/View.h"

#include <cmath>

namespace engine {

View::View(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), design_(frameSize) {
    update();
}

void View::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    update();
}

void View::setDesignResolution(Size points, Policy) {
    design_ = points; // FixedWidth is the only policy
    update();
}

void View::update() {
    if (frameSize_.width <= 0 || frameSize_.height <= 0 || design_.width <= 0) {
        visibleSize_ = design_;
        pixelsPerPoint_ = 1;
        return;
    }
    pixelsPerPoint_ = frameSize_.width / design_.width;
    // Computed in double so that 1920 × 272 ÷ 1080 = 483.56 rounds up to 484 and an exact
    // quotient (480 × 272 ÷ 272) stays as it is.
    double height =
        std::ceil(static_cast<double>(frameSize_.height) * design_.width / frameSize_.width - 1e-9);
    visibleSize_ = {design_.width, static_cast<float>(height)};
    visibleOrigin_ = {0, 0};
}

} // namespace engine
