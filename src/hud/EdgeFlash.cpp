// The edge flash: four red bands, faded out by an action.

#include "hud/EdgeFlash.h"

#include "platform/Renderer.h"
#include "platform/actions/BasicActions.h"

namespace coopdash {

namespace {
constexpr float kBandWidth = 10;    // points
constexpr float kPeakAlpha = 0.55f; // of the band at full strength
constexpr float kFadeSeconds = 0.4f;
constexpr engine::Color3 kFlashRed{230, 40, 40};
} // namespace

bool EdgeFlash::init(const VisibleArea& area) {
    if (!Node::init()) {
        return false;
    }
    setPosition(area.origin());
    setContentSize({area.w, area.h});
    setVisible(false);
    return true;
}

void EdgeFlash::flash() {
    // A second flash can come while the first still fades. Unless that sequence is stopped, its
    // last call would hide the node partway through the new fade.
    stopAllActions();
    setOpacity(255);
    setVisible(true);
    runAction(
        engine::Sequence::create(engine::FadeTo::create(kFadeSeconds, 0),
                                 engine::CallFunction::create([this] { setVisible(false); })));
}

void EdgeFlash::draw(engine::Renderer& renderer, const engine::Transform& world, float opacity) {
    const engine::Size size = getContentSize();
    const float band = kBandWidth;
    // The side bands leave out the corners, which the top and bottom bands already cover. Two
    // translucent fills on one spot would show darker there. At 300 by 200 points each side band
    // is 10 by 180, starting at y = 10.
    const engine::Rect bands[] = {
        {{0, 0}, {size.width, band}},
        {{0, size.height - band}, {size.width, band}},
        {{0, band}, {band, size.height - 2 * band}},
        {{size.width - band, band}, {band, size.height - 2 * band}},
    };
    for (const engine::Rect& local : bands) {
        // An opacity of 0.5 gives an alpha of 0.275.
        renderer.fillRect(world.apply(local), kFlashRed, opacity * kPeakAlpha);
    }
}

} // namespace coopdash
