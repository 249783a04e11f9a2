// Counting the frames due from the time owed, capped after a stall.

#include "platform/backends/FramePacer.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kMaxOwed = 0.25; // seconds
// Callbacks paced by a display come a hair early or late; a frame counts as due this close
// to its time, and the debt carries over, so the average rate stays exact.
constexpr double kEarly = 0.002; // seconds
} // namespace

int FramePacer::due(double now, double interval) {
    if (!(interval > 0)) {
        return 0;
    }
    if (!started_) {
        started_ = true;
        last_ = now;
        owed_ = interval;
    } else {
        owed_ = std::min(owed_ + std::max(now - last_, 0.0), kMaxOwed);
        last_ = now;
    }
    int frames = 0;
    double early = std::min(kEarly, interval / 8);
    while (owed_ >= interval - early) {
        owed_ -= interval;
        ++frames;
    }
    return frames;
}

} // namespace engine
