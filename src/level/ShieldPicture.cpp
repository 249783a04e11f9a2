// The shield's sprite over the chicken: shown, hidden and blinking before it ends.

#include "level/ShieldPicture.h"

#include "actors/ActorConventions.h"
#include "platform/Node.h"

namespace coopdash {

void ShieldPicture::raise(float seconds, bool alreadyOn) {
    blink_.start(seconds, alreadyOn);
    show(true);
}

void ShieldPicture::hide() {
    show(false);
}

void ShieldPicture::frame() {
    const std::uint8_t opacity = blink_.step();
    engine::Node* shield = layer_.getChildByTag(TAG_DEFEND);
    if (shield != nullptr && shield->isVisible()) {
        shield->setOpacity(opacity);
    }
}

void ShieldPicture::show(bool shown) {
    if (engine::Node* shield = layer_.getChildByTag(TAG_DEFEND)) {
        shield->setVisible(shown);
        shield->setOpacity(ShieldBlink::kFull);
    }
}

} // namespace coopdash
