// The menu's touch handling: claiming, following the press from item to item, activating.

#include "platform/widgets/Menu.h"

#include "platform/Engine.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/MenuItem.h"

namespace engine {

// Lets one touch slide over the menu's items and activates the one it ends on. The listener's
// callbacks share pressed_, which is the item shown as selected or null: began claims the touch
// only if it hits an item, moved passes the selection on, ended activates and cancelled just
// releases. itemAt() decides which item a point belongs to.
bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    for (MenuItem* item : items) {
        addItem(item);
    }
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    listener->onBegan = [this](const Touch& touch) {
        if (pressed_ != nullptr || !isShownWithAncestors()) {
            return false;
        }
        pressed_ = itemAt(touch.location);
        if (pressed_ == nullptr) {
            return false;
        }
        pressed_->selected();
        return true;
    };
    listener->onMoved = [this](const Touch& touch) {
        MenuItem* under = itemAt(touch.location);
        // Acts only on a change. Sliding off every item leaves pressed_ null, and sliding onto one
        // selects it.
        if (under != pressed_) {
            if (pressed_ != nullptr) {
                pressed_->unselected();
            }
            pressed_ = under;
            if (pressed_ != nullptr) {
                pressed_->selected();
            }
        }
    };
    listener->onEnded = [this](const Touch&) {
        MenuItem* item = pressed_;
        // Cleared before activate(), so that an onExit() during the activation finds nothing left
        // to release.
        pressed_ = nullptr;
        if (item != nullptr) {
            item->unselected();
            item->activate();
        }
    };
    listener->onCancelled = [this](const Touch&) {
        if (pressed_ != nullptr) {
            pressed_->unselected();
            pressed_ = nullptr;
        }
    };
    Engine::instance().input().add(listener, this);
    return true;
}

void Menu::addItem(MenuItem* item) {
    if (item != nullptr) {
        addChild(item);
    }
}

// Releases a held item, so it does not stay selected while the menu is off the scene.
void Menu::onExit() {
    if (pressed_ != nullptr) {
        pressed_->unselected();
        pressed_ = nullptr;
    }
    Layer::onExit();
}

MenuItem* Menu::itemAt(Vec2 worldLocation) const {
    Vec2 local = convertToNodeSpace(worldLocation);
    const auto& children = getChildren();
    // On a picture, the top-drawn item; else, among the touch areas around the point, the item
    // whose centre is nearest (the first drawn on a tie), so grown areas that overlap split
    // halfway between their buttons.
    MenuItem* nearest = nullptr;
    // Squared distance, which orders items the same without a root; it means nothing until nearest
    // is set.
    float nearestDistance = 0;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        Rect box = item->getBoundingBox();
        if (box.contains(local)) {
            return item;
        }
        if (!item->touchArea().contains(local)) {
            continue;
        }
        Vec2 centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        Vec2 away = local - centre;
        float distance = away.x * away.x + away.y * away.y;
        // Children are visited last-drawn first, so <= hands a tie to the one drawn earlier:
        // centres at x 0 and 100 are both 2500 from x 50, and the first child wins.
        if (nearest == nullptr || distance <= nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace engine
