// The layer that holds menu items and gives them touches, pressing and activating them.

#pragma once

#include "platform/Layer.h"

#include <vector>

namespace engine {

class MenuItem;
class TouchListener;

// Holds menu items and gives them touches: a touch that begins on a visible item (within its
// touch area, see MenuItem) claims and swallows it and presses the item. While it slides, the press
// follows it: onto another item, that item is pressed instead; off every item, none is (the claim
// stays, and sliding back onto an item presses it again). The item pressed when the touch ends is
// activated. Touches that begin off every item, or while an item is pressed, go on to the listeners
// below.
class Menu : public Layer {
public:
    static Menu* create(const std::vector<MenuItem*>& items = {}) {
        return createObject<Menu>(items);
    }
    bool init(const std::vector<MenuItem*>& items);
    const char* className() const override { return "Menu"; }

    void addItem(MenuItem* item);
    void onExit() override;

private:
    MenuItem* itemAt(Vec2 worldLocation) const;

    MenuItem* pressed_ = nullptr;
};

} // namespace engine
