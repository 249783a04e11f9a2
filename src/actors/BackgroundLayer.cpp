// The sky behind every level.

#include "actors/BackgroundLayer.h"

#include "platform/Sprite.h"
#include "vocabulary/VisibleArea.h"

namespace coopdash {

// Centres the sky sprite on the visible area as measured at this moment; a missing picture still
// returns true, leaving a valid layer with no child.
bool BackgroundLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    engine::Sprite* sky = engine::Sprite::create("image/00.png");
    if (sky == nullptr || sky->getTexture() == nullptr) {
        return true;
    }
    VisibleArea area = VisibleArea::current();
    sky->setPosition(area.cx, area.cy);
    addChild(sky);
    return true;
}

} // namespace coopdash
