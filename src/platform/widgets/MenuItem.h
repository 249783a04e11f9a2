// A button inside a menu, with its touch area and handler.

#pragma once

#include "platform/Node.h"

#include <functional>

namespace engine {

// A button inside a Menu: pressed while the menu's claimed touch is on it (the press follows a
// sliding touch from item to item, see Menu), activated when that touch ends on it. Activation
// calls the item's handler with the item as sender.
//
// A touch is "on" the item within its touch area: its bounding box, grown about its centre to
// at least the least touch size (36 x 36 points by default, a fingertip), so a small picture
// is as easy to hit as a large one without being drawn larger or moved.
class MenuItem : public Node {
public:
    using Handler = std::function<void(Ref* sender)>;

    bool init(Handler handler);
    const char* className() const override { return "MenuItem"; }

    virtual void selected() { pressed_ = true; }
    virtual void unselected() { pressed_ = false; }
    virtual void activate();
    bool isSelected() const { return pressed_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    static constexpr Size kLeastTouchSize{36, 36};
    void setLeastTouchSize(Size size) { leastTouchSize_ = size; }
    // In the parent's space, as the bounding box.
    Rect touchArea() const { return grownTo(getBoundingBox(), leastTouchSize_); }

private:
    Handler handler_;
    bool pressed_ = false;
    bool enabled_ = true;
    Size leastTouchSize_ = kLeastTouchSize;
};

} // namespace engine
