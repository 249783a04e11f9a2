// The menu's touch handling: claiming, following the press from item to item, activating.

#include "platform/widgets/Menu.h"

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// The focus ring: the gold of the game's comeback rings, which reads on sky and snapshot alike.
constexpr Color3 kRingColour{255, 204, 51};
} // namespace

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    for (MenuItem* item : items) {
        addItem(item);
    }
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    // Decides whether the menu takes the touch. While an item is pressed a further touch is
    // refused, so pressed_ keeps following the first one.
    listener->onBegan = [this](const Touch& touch) {
        if (pressed_ != nullptr || !isShownWithAncestors()) {
            return false;
        }
        pressed_ = itemAt(touch.location);
        if (pressed_ == nullptr) {
            return false;
        }
        // A touch drops the pad's focus, so the next pad press starts again from the first
        // focusable item.
        focused_ = nullptr;
        pressed_->selected();
        return true;
    };
    // The press follows the finger: off every item pressed_ becomes null, and back on any item
    // that one is selected. The item activated in the end may therefore differ from the one first
    // touched.
    listener->onMoved = [this](const Touch& touch) {
        MenuItem* under = itemAt(touch.location);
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
        // Cleared before activate(), whose action may take the menu off the scene: onExit then
        // finds no press to undo. It is null already when the finger lifts off the items, and
        // nothing is activated.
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
    auto* pad = PadListener::create();
    pad->onPressed = [this](PadButton button) { return padPressed(button); };
    Engine::instance().input().add(pad, this);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // A focus that still holds is kept when the menu enters again; the first focusable item
    // replaces only a missing or unusable one.
    if (focusable_ && Engine::instance().input().deviceInUse() == InputDevice::Controller &&
        !canFocus(focused_)) {
        focused_ = firstFocusable();
    }
}

void Menu::addItem(MenuItem* item) {
    if (item != nullptr) {
        addChild(item);
    }
}

void Menu::onExit() {
    // The touch may never report its end once the menu has left, so the press is undone here
    // without activating; otherwise the item would still look pressed, and onBegan would refuse
    // touches, on the next entry.
    if (pressed_ != nullptr) {
        pressed_->unselected();
        pressed_ = nullptr;
    }
    Layer::onExit();
}

bool Menu::canFocus(const MenuItem* item) const {
    // Looked up among the children before it is touched: a focused item taken out of the menu
    // may be gone.
    const auto& children = getChildren();
    return item != nullptr && std::find(children.begin(), children.end(), item) != children.end() &&
           item->isVisible() && item->isEnabled();
}

MenuItem* Menu::firstFocusable() const {
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        // A child that is no MenuItem casts to null, which canFocus refuses.
        if (canFocus(item)) {
            return item;
        }
    }
    return nullptr;
}

// The focus as the player sees it. focused_ itself may outlive its item or stay set while another
// device is in use, so draw, describeState and padPressed ask here instead of reading it.
MenuItem* Menu::focusedItem() const {
    bool onShow = Engine::instance().input().deviceInUse() == InputDevice::Controller;
    return onShow && canFocus(focused_) ? focused_ : nullptr;
}

namespace {
Vec2 centreOf(const MenuItem& item) {
    Rect box = item.getBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}
} // namespace

// Scores each focusable item lying in the button's direction by its distance ahead plus twice its
// offset sideways; the lowest score wins, the earlier child on a tie. Going right from (100, 100),
// an item at (200, 100) scores 100 and one at (150, 140) scores 50 + 80 = 130, so the aligned one
// wins though it is farther. from must not be null.
MenuItem* Menu::nextFocus(const MenuItem* from, PadButton button) const {
    Vec2 start = centreOf(*from);
    MenuItem* best = nullptr;
    float bestDistance = 0;
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item == from || !canFocus(item)) {
            continue;
        }
        Vec2 away = centreOf(*item) - start;
        float ahead = 0;
        float across = 0;
        switch (button) {
        case PadButton::Up:
        case PadButton::StickUp:
            ahead = away.y, across = away.x;
            break;
        case PadButton::Down:
        case PadButton::StickDown:
            ahead = -away.y, across = away.x;
            break;
        case PadButton::Left:
        case PadButton::StickLeft:
            ahead = -away.x, across = away.y;
            break;
        default:
            ahead = away.x, across = away.y;
            break;
        }
        // Leaves out items behind or level with the start, so Up never moves along a row.
        if (ahead < 1) {
            continue;
        }
        float distance = ahead + 2 * std::fabs(across);
        if (best == nullptr || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

// True means the menu used the press. B, Back and Start are refused, leaving them to others; a
// direction with no item that way still counts as used, and the focus stays.
bool Menu::padPressed(PadButton button) {
    if (!focusable_ || !isShownWithAncestors() || button == PadButton::B ||
        button == PadButton::Back || button == PadButton::Start) {
        return false;
    }
    MenuItem* current = focusedItem();
    if (current == nullptr) {
        // The first press only shows where the focus is, so that it presses nothing unseen.
        focused_ = firstFocusable();
        return focused_ != nullptr;
    }
    if (button == PadButton::A) {
        current->activate();
    } else if (MenuItem* next = nextFocus(current, button)) {
        focused_ = next;
    }
    return true;
}

void Menu::draw(Renderer& renderer, const Transform& world, float opacity) {
    const MenuItem* item = focusedItem();
    if (item == nullptr || !isShownWithAncestors()) {
        return;
    }
    Rect inner = item->touchArea();
    inner.origin = {inner.origin.x - kRingGap, inner.origin.y - kRingGap};
    inner.size = {inner.size.width + 2 * kRingGap, inner.size.height + 2 * kRingGap};
    const float w = kRingWidth;
    // The lower and upper bars include the corners and the side bars stop short of them, so no
    // corner is painted twice, which would show at partial opacity. With w = 3 and an inner box at
    // (8, 8) of 104 by 44, the lower bar is (5, 5), 110 by 3, and the left one (5, 8), 3 by 44.
    const Rect sides[] = {
        {{inner.origin.x - w, inner.origin.y - w}, {inner.size.width + 2 * w, w}},
        {{inner.origin.x - w, inner.origin.y + inner.size.height}, {inner.size.width + 2 * w, w}},
        {{inner.origin.x - w, inner.origin.y}, {w, inner.size.height}},
        {{inner.origin.x + inner.size.width, inner.origin.y}, {w, inner.size.height}},
    };
    for (const Rect& side : sides) {
        renderer.fillRect(world.apply(side), kRingColour, opacity);
    }
}

void Menu::describeState(nlohmann::json& state) const {
    const MenuItem* item = focusedItem();
    if (item == nullptr) {
        return;
    }
    // Counts menu items only, hidden and disabled ones included: with a label, then two items,
    // focus on the last gives 1.
    int index = 0;
    for (Node* child : getChildren()) {
        if (child == item) {
            state["focused"] = index;
            return;
        }
        if (dynamic_cast<MenuItem*>(child) != nullptr) {
            ++index;
        }
    }
}

MenuItem* Menu::itemAt(Vec2 worldLocation) const {
    Vec2 local = convertToNodeSpace(worldLocation);
    const auto& children = getChildren();
    // On a picture, the top-drawn item; else, among the touch areas around the point, the item
    // whose centre is nearest (the first drawn on a tie), so grown areas that overlap split
    // halfway between their buttons.
    MenuItem* nearest = nullptr;
    float nearestDistance = 0;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items are passed over, so they do not block an item drawn beneath
        // them.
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
        // The walk runs from the last drawn to the first, so <= hands a tie to the first drawn.
        // Squared distances order the same as real ones: with centres at x = 100 and 200 on one
        // line, a touch at 160 compares 3600 with 1600 and takes the second.
        if (nearest == nullptr || distance <= nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace engine
