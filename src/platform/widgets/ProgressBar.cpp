// The progress bar's two rectangles.

#include "platform/widgets/ProgressBar.h"

#include "platform/Renderer.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps one clamped share and paints two rectangles from it, the fill after the track so that it
// lies on top.
constexpr Color3 kTrackColour{40, 40, 48};
constexpr float kTrackAlpha = 0.8f;
constexpr Color3 kFillColour{240, 192, 32}; // the page's loading bar's yellow
} // namespace

bool ProgressBar::init(Size size) {
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ProgressBar::setShare(float share) {
    share_ = std::clamp(share, 0.0f, 1.0f);
}

void ProgressBar::draw(Renderer& renderer, const Transform& world, float opacity) {
    const Size size = getContentSize();
    // Passing the rectangle through world makes the bar follow the node's placement.
    renderer.fillRect(world.apply(Rect{{0, 0}, size}), kTrackColour, kTrackAlpha * opacity);
    // At zero just the track shows; a 200 point bar at 0.25 gets a fill 50 wide.
    if (share_ > 0) {
        renderer.fillRect(world.apply(Rect{{0, 0}, {size.width * share_, size.height}}),
                          kFillColour, opacity);
    }
}

} // namespace engine
