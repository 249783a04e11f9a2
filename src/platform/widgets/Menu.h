// The layer that holds menu items and gives them touches, pressing and activating them.

#pragma once

#include "platform/Layer.h"
#include "platform/input/InputEvents.h"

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
//
// A game controller reaches it through its focus: the top-drawn menu that can take the focus
// hears the pad's presses. The first press shows the focus (a ring round the item) on the first
// visible, enabled item; the D-pad or the stick then moves it to the nearest item the way it
// points (nothing there, it stays), and A activates the focused item. A menu that enters while
// the controller is the device in use shows its focus at once. The ring shows only while the
// controller is the device in use; a touch on the menu takes the focus away.
class Menu : public Layer {
public:
    static Menu* create(const std::vector<MenuItem*>& items = {}) {
        return createObject<Menu>(items);
    }
    bool init(const std::vector<MenuItem*>& items);
    const char* className() const override { return "Menu"; }

    void addItem(MenuItem* item);
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Transform& world, float opacity) override;
    // The focused item's place among the menu's items, while its focus shows.
    void describeState(nlohmann::json& state) const override;

    // False for a menu of play controls (a level's pause button), which a controller reaches
    // by its own buttons: the pad's presses pass it by, on to the level.
    void setFocusable(bool focusable) { focusable_ = focusable; }
    // The item focused while the focus shows, else null.
    MenuItem* focusedItem() const;
    // How far out of the item's touch area the ring is drawn, and how thick, in points.
    static constexpr float kRingGap = 2;
    static constexpr float kRingWidth = 2;

private:
    MenuItem* itemAt(Vec2 worldLocation) const;
    bool canFocus(const MenuItem* item) const;
    MenuItem* firstFocusable() const;
    // The nearest item ahead of from the way button points, or null: nearness counts the
    // distance across twice, so the item in line wins over one as far off to the side.
    MenuItem* nextFocus(const MenuItem* from, PadButton button) const;
    bool padPressed(PadButton button);

    MenuItem* pressed_ = nullptr;
    MenuItem* focused_ = nullptr; // one of the children, or null
    bool focusable_ = true;
};

} // namespace engine
