// A button that steps through sub-items, showing one at a time.

#pragma once

#include "platform/RefVector.h"
#include "platform/widgets/MenuItem.h"

#include <functional>
#include <vector>

namespace engine {

// A button that steps through sub-items, showing one at a time. Activation first switches to
// the next sub-item (after the last, the first), then calls the handler.
class ToggleMenuItem : public MenuItem {
public:
    static ToggleMenuItem* create(Handler handler, const std::vector<MenuItem*>& items) {
        return createObject<ToggleMenuItem>(std::move(handler), items);
    }
    bool init(Handler handler, const std::vector<MenuItem*>& items);
    const char* className() const override { return "ToggleMenuItem"; }

    void setSelectedIndex(std::size_t index);
    std::size_t getSelectedIndex() const { return index_; }
    // Asked for the sub-item to show each time the toggle enters, for a value that may have
    // changed while it was off the stage (in a scene pushed over its own); empty for none.
    void setIndexSource(std::function<std::size_t()> source) { source_ = std::move(source); }
    void onEnter() override;
    MenuItem* selectedItem() const { return items_.at(index_); }

    void selected() override;
    void unselected() override;
    void activate() override;
    void describeExtra(nlohmann::json& out) const override;
    void describeState(nlohmann::json& state) const override;

private:
    RefVector<MenuItem> items_;
    std::size_t index_ = 0;
    std::function<std::size_t()> source_;
};

} // namespace engine
