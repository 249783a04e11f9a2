// The full-screen layer and its accelerometer listener.

#include "platform/Layer.h"

#include "platform/Engine.h"
#include "platform/input/Listeners.h"

namespace engine {

bool Layer::init() {
    // The position places the lower-left corner: while the anchor is ignored,
    // nodeToParentTransform subtracts no anchor offset.
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Engine::instance().getVisibleSize());
    return Node::init();
}

Layer::~Layer() {
    // The listener's callback captures this, so it is taken off the dispatcher before the layer
    // goes.
    if (accelerometer_) {
        Engine::instance().input().remove(accelerometer_.get());
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    // Compared with the registration, not the pointer: a listener the dispatcher has dropped
    // counts as off, and enabling makes a new one.
    if (enabled == isAccelerometerEnabled()) {
        return;
    }
    InputDispatcher& input = Engine::instance().input();
    if (enabled) {
        accelerometer_ = AccelerometerListener::create();
        accelerometer_->onAcceleration = [this](const Acceleration& a) { onAcceleration(a); };
        input.add(accelerometer_.get(), this);
    } else {
        input.remove(accelerometer_.get());
        accelerometer_.reset(nullptr);
    }
}

void Layer::onAcceleration(const Acceleration&) {}

} // namespace engine
