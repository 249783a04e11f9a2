// Starting and stepping actions, and timed actions' progress from 0 to 1.

#include "platform/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Frames are 1/60 s summed in floating point: an action of 0.6 s ends on frame 36, not 37.
constexpr double kEndSlack = 1e-6;
} // namespace

void Action::start(Node* target) {
    target_ = target;
}

bool IntervalAction::initDuration(float seconds) {
    duration_ = std::max(0.0f, seconds);
    return true;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    update(0);
}

float IntervalAction::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    if (elapsed_ + kEndSlack >= duration_) {
        done_ = true;
        update(1);
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

} // namespace engine
