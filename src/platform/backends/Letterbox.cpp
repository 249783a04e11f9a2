// Fitting the visible area into the output whole and centred, and the inverse for pointers.

#include "platform/backends/Letterbox.h"

#include "platform/Engine.h"
#include "platform/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// An empty window or visible area (a minimised window) maps as if one unit large, never
// dividing by zero.
float atLeastOne(float value) {
    return std::max(value, 1.0f);
}
} // namespace

Letterbox::Letterbox(Size window, Size output, Vec2 visibleOrigin, Size visibleSize)
    : window_{atLeastOne(window.width), atLeastOne(window.height)}, output_(output),
      origin_(visibleOrigin), visible_{atLeastOne(visibleSize.width),
                                       atLeastOne(visibleSize.height)} {
    pixelsPerPoint_ =
        std::max(std::min(output.width / visible_.width, output.height / visible_.height), 1e-3f);
    offset_ = {(output.width - visible_.width * pixelsPerPoint_) / 2,
               (output.height - visible_.height * pixelsPerPoint_) / 2};
}

Letterbox Letterbox::ofWindow(SDL_Window* window, SDL_Renderer* renderer) {
    int windowW = 0;
    int windowH = 0;
    int outputW = 0;
    int outputH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
    Engine& engine = Engine::instance();
    return Letterbox({static_cast<float>(windowW), static_cast<float>(windowH)},
                     {static_cast<float>(outputW), static_cast<float>(outputH)},
                     engine.getVisibleOrigin(), engine.getVisibleSize());
}

Size Letterbox::screenFor(Size output, Size design) {
    if (output.width <= 0 || output.height <= 0 || design.width <= 0 || design.height <= 0) {
        return design;
    }
    if (output.height * design.width >= output.width * design.height) {
        return output;
    }
    return {std::floor(output.height * design.width / design.height), output.height};
}

void Letterbox::applyTo(Renderer& renderer) const {
    renderer.setViewport(origin_, visible_, pixelsPerPoint_, offset_);
}

Vec2 Letterbox::windowToPoints(float x, float y) const {
    // Window units to output pixels (they differ on high-density screens), then points.
    float px = x * output_.width / window_.width;
    float py = y * output_.height / window_.height;
    return {origin_.x + (px - offset_.x) / pixelsPerPoint_,
            origin_.y + visible_.height - (py - offset_.y) / pixelsPerPoint_};
}

Vec2 Letterbox::fractionToPoints(float x, float y) const {
    return windowToPoints(x * window_.width, y * window_.height);
}

} // namespace engine
