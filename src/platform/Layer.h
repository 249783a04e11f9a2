// The full-screen node that holds a scene's content and can hear the accelerometer.

#pragma once

#include "platform/Node.h"
#include "platform/input/InputEvents.h"
#include "platform/input/Listeners.h"

namespace engine {

// A full-screen node placed by its corner, the usual parent of a scene's content. It can hear
// the accelerometer while that is switched on for it.
class Layer : public Node {
public:
    static Layer* create() { return createObject<Layer>(); }
    bool init() override;
    ~Layer() override;

    const char* className() const override { return "Layer"; }

    // On: onAcceleration hears every accelerometer event while the layer runs. Off: it does not.
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometer_ && accelerometer_->isRegistered(); }
    virtual void onAcceleration(const Acceleration& acceleration);

private:
    RefPtr<AccelerometerListener> accelerometer_;
};

} // namespace engine
