// Clamping, recording and passing on vibration pulses.

#include "platform/Vibration.h"

#include <algorithm>

namespace engine {

// Clamps each pulse, so 0 becomes 1 and 9000 becomes 5000, then records it and passes the same
// length to the motor if one is set.
void Vibration::pulse(int milliseconds) {
    const int length = std::clamp(milliseconds, 1, kLongestPulse);
    // When full, the oldest pulse makes room.
    if (record_.size() >= kRecordLimit) {
        record_.erase(record_.begin());
    }
    record_.push_back(length);
    if (motor_) {
        motor_->pulse(length);
    }
}

std::vector<int> Vibration::takeRecord() {
    std::vector<int> taken;
    taken.swap(record_);
    return taken;
}

} // namespace engine
