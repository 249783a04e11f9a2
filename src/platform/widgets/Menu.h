#pragma once

#include "platform/Layer.h"

#include <vector>

namespace engine {

class MenuItem;
class TouchListener;

// Holds menu items and gives them touches: a touch that begins on a visible item claims and
// swallows it and presses the item; moving off the item releases it; ending on it activates it.
// Touches that begin elsewhere go on to the listeners below.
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
