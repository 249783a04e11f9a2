#pragma once

// The shield's warning that it is about to end: a blink over its last 1.5 s.

#include <cstdint>

namespace coopdash {

// When the shield will end, counted in frames of the level, and the shield's opacity for each
// frame: full until its last 1.5 s, then blinking (0.1 s dim, 0.1 s full) until it goes. A
// picture only: the shield's own timer ends the shield; this only follows that timer, which
// runs on while the shield is hidden (a chicken down). No scene.
class ShieldBlink {
public:
    static constexpr float kWarningSeconds = 1.5f;
    static constexpr std::uint8_t kFull = 255;
    static constexpr std::uint8_t kDim = 70;

    // A shield of this many seconds starts now (a shield already on keeps its end: its timer is
    // not made longer, so neither is this).
    void start(float seconds, bool alreadyOn);
    // One frame of the level passes; the shield's opacity for the frame that follows.
    std::uint8_t step();

private:
    int framesLeft_ = 0;
};

} // namespace coopdash
