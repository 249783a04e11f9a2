// Showing a sprite button's normal or pressed sprite.

#include "platform/widgets/SpriteMenuItem.h"

#include "platform/Sprite.h"

#include <nlohmann/json.hpp>

namespace engine {

// Keeps both sprites as children and swaps their visibility as the press state changes, so the two
// never show together. A null normal sprite fails before anything is added, which lets the other
// methods use normal_ unchecked. A null pressed sprite is accepted, and then the normal one stays
// visible during a press.
bool SpriteMenuItem::init(Sprite* normal, Sprite* pressed, Handler handler) {
    if (normal == nullptr || !MenuItem::init(std::move(handler))) {
        return false;
    }
    normal_ = normal;
    normal_->setAnchorPoint({0, 0});
    addChild(normal_);
    if (pressed != nullptr) {
        pressed_ = pressed;
        pressed_->setAnchorPoint({0, 0});
        pressed_->setVisible(false);
        addChild(pressed_);
    }
    // Only the normal sprite sets the size; a larger pressed sprite does not enlarge the item.
    setContentSize(normal_->getContentSize());
    return true;
}

void SpriteMenuItem::selected() {
    MenuItem::selected();
    if (pressed_ != nullptr) {
        normal_->setVisible(false);
        pressed_->setVisible(true);
    }
}

void SpriteMenuItem::unselected() {
    MenuItem::unselected();
    normal_->setVisible(true);
    if (pressed_ != nullptr) {
        pressed_->setVisible(false);
    }
}

void SpriteMenuItem::describeExtra(nlohmann::json& out) const {
    MenuItem::describeExtra(out);
    // A selected item without a pressed sprite still reports its normal picture.
    const Sprite* shown = isSelected() && pressed_ != nullptr ? pressed_ : normal_;
    if (!shown->pictureName().empty()) {
        out["image"] = shown->pictureName();
    }
}

bool ImageMenuItem::init(const std::string& normal, const std::string& pressed, Handler handler) {
    return SpriteMenuItem::init(Sprite::create(normal),
                                pressed.empty() ? nullptr : Sprite::create(pressed),
                                std::move(handler));
}

} // namespace engine
