#pragma once

// The short lesson shown the first time level 1 is played.

#include "platform/Layer.h"
#include "platform/input/InputEvents.h"

#include <array>
#include <functional>

namespace coopdash {

// The short lesson over the first level the first time it is played, and again from the
// settings' "how to play": how to flap and to steer with the device in use (a phone's tap and
// tilt, the desktop's Space or a click and the arrows, a controller's A and stick), and to land
// on birds from above. It goes at the first touch, which it passes on untouched (it never
// claims one), or after kSeconds of play from the end of the scene's fade-in.
class FirstPlayHint : public engine::Layer {
public:
    static constexpr float kSeconds = 5.0f;
    // Its lines, top first, naming the controls of device.
    static std::array<const char*, 3> lines(engine::InputDevice device);
    // Called once as it leaves the screen; empty for none.
    void setDismissedHandler(std::function<void()> handler) { dismissed_ = std::move(handler); }

    // A hint when level is 1 and none has been shown yet, which the store then records; else
    // null.
    static FirstPlayHint* createForLevel(int level);
    static FirstPlayHint* create() { return engine::createObject<FirstPlayHint>(); }
    bool init() override;
    const char* className() const override { return "FirstPlayHint"; }

    // Starts the hint's time the first time the scene's fade-in ends.
    void onEnterTransitionDidFinish() override;
    void timeUp(float);
    // Takes the hint off the screen for good.
    void dismiss();

private:
    bool timing_ = false;
    std::function<void()> dismissed_;
};

} // namespace coopdash
