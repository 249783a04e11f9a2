// The shield's blink: a frame count down to the shield's end.

#include "level/ShieldBlink.h"

#include <cmath>

namespace coopdash {

namespace {
constexpr float kFramesPerSecond = 60;
constexpr int kWarningFrames = static_cast<int>(ShieldBlink::kWarningSeconds * kFramesPerSecond);
constexpr int kBlinkFrames = 6; // each half of a blink, 0.1 s
} // namespace

void ShieldBlink::start(float seconds, bool alreadyOn) {
    if (!alreadyOn) {
        framesLeft_ = static_cast<int>(std::lround(seconds * kFramesPerSecond));
    }
}

std::uint8_t ShieldBlink::step() {
    if (framesLeft_ > 0) {
        --framesLeft_;
    }
    if (framesLeft_ > kWarningFrames) {
        return kFull;
    }
    // Dim first, so the blink shows at once; past the count (the timer not yet fired) it goes on.
    return (kWarningFrames - framesLeft_) / kBlinkFrames % 2 == 0 ? kDim : kFull;
}

} // namespace coopdash
