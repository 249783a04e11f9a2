// Menu items: taking their handler and calling it when activated while enabled.

#include "platform/widgets/MenuItem.h"

namespace engine {

bool MenuItem::init(Handler handler) {
    setAnchorPoint({0.5f, 0.5f});
    handler_ = std::move(handler);
    return Node::init();
}

void MenuItem::activate() {
    if (enabled_ && handler_) {
        retain(); // the handler may remove the item
        handler_(this);
        release();
    }
}

} // namespace engine
