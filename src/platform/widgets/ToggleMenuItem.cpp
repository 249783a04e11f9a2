// Switching a toggle's shown sub-item and activating it.

#include "platform/widgets/ToggleMenuItem.h"

#include <nlohmann/json.hpp>

namespace engine {

// Keeps all sub-items in items_ but makes only the one at index_ a child; setSelectedIndex swaps
// that child, and the other methods forward to it. An empty list is refused here because
// selectedItem() and the modulo in activate() need at least one item.
bool ToggleMenuItem::init(Handler handler, const std::vector<MenuItem*>& items) {
    if (items.empty() || !MenuItem::init(std::move(handler))) {
        return false;
    }
    for (MenuItem* item : items) {
        if (item == nullptr) {
            return false;
        }
        items_.pushBack(item);
    }
    // Past the last index, so the call below passes the index == index_ check; from 0 it would
    // return early and no sub-item would be added.
    index_ = items.size(); // none shown yet
    setSelectedIndex(0);
    return true;
}

void ToggleMenuItem::onEnter() {
    MenuItem::onEnter();
    if (source_) {
        // An index outside the list changes nothing: the sub-item shown before stays.
        setSelectedIndex(source_());
    }
}

void ToggleMenuItem::setSelectedIndex(std::size_t index) {
    if (index >= items_.size() || index == index_) {
        return;
    }
    if (index_ < items_.size()) {
        removeChild(items_.at(index_), false);
    }
    index_ = index;
    MenuItem* item = items_.at(index_);
    Size size = item->getContentSize();
    setContentSize(size);
    item->setPosition(size.width / 2, size.height / 2);
    addChild(item);
}

void ToggleMenuItem::selected() {
    MenuItem::selected();
    selectedItem()->selected();
}

void ToggleMenuItem::unselected() {
    MenuItem::unselected();
    selectedItem()->unselected();
}

void ToggleMenuItem::activate() {
    if (isEnabled()) {
        // With three sub-items, index 2 goes to (2 + 1) % 3 = 0.
        setSelectedIndex((index_ + 1) % items_.size());
    }
    MenuItem::activate();
}

void ToggleMenuItem::describeExtra(nlohmann::json& out) const {
    MenuItem::describeExtra(out);
    nlohmann::json shown;
    selectedItem()->describeExtra(shown);
    if (shown.contains("image")) {
        out["image"] = shown["image"];
    }
}

void ToggleMenuItem::describeState(nlohmann::json& state) const {
    state["selectedIndex"] = index_;
}

} // namespace engine
