// Fades, waits, moves, easing, calls, sequences, pairs and repeats, stepped frame by frame.

#include "platform/actions/BasicActions.h"

#include "platform/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Interval actions note their starting value in start and work out the target's value afresh from
// the fraction t in update, so no rounding error builds up from frame to frame. The composite ones
// hand dt to the actions they hold through step, which returns the time left over, so a following
// action can begin within the same frame. An action must be started before it is stepped.
bool FadeTo::init(float seconds, std::uint8_t opacity) {
    to_ = opacity;
    return initDuration(seconds);
}

void FadeTo::start(Node* target) {
    from_ = target->getOpacity();
    IntervalAction::start(target);
}

void FadeTo::update(float t) {
    float from = static_cast<float>(from_);
    // Worked in float because to_ may lie below from_: from 255 to 0 at t = 0.25 gives 191.25,
    // stored as 191.
    float opacity = from + (static_cast<float>(to_) - from) * t;
    target()->setOpacity(static_cast<std::uint8_t>(std::lround(opacity)));
}

bool MoveTo::init(float seconds, Vec2 to) {
    to_ = to;
    return initDuration(seconds);
}

void MoveTo::start(Node* target) {
    from_ = target->getPosition();
    IntervalAction::start(target);
}

void MoveTo::update(float t) {
    target()->setPosition(from_ + (to_ - from_) * t);
}

bool EaseExponentialOut::init(IntervalAction* inner) {
    if (inner == nullptr) {
        return false;
    }
    inner_ = inner;
    return initDuration(inner->duration());
}

void EaseExponentialOut::start(Node* target) {
    inner_->start(target);
    IntervalAction::start(target);
}

void EaseExponentialOut::update(float t) {
    // The curve only reaches about 0.999 at t = 1, so 1 is passed outright to land the inner
    // action on its end value. At t = 0.1 it is already halfway: 1 - 2^-1 = 0.5.
    inner_->update(t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t));
}

bool CallFunction::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFunction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

float CallFunction::step(float dt) {
    if (!done_) {
        // Set before the call, so a step made from inside fn_ cannot call it again.
        done_ = true;
        if (fn_) {
            fn_();
        }
    }
    return dt;
}

bool ActionPair::init(Action* first, Action* second) {
    if (first == nullptr || second == nullptr) {
        return false;
    }
    first_ = first;
    second_ = second;
    return true;
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    first_->start(target);
}

float Sequence::step(float dt) {
    if (current_ == 0) {
        // If the first action ends with 0.03 of a 0.05 step left, the second starts at once and is
        // stepped by that 0.03.
        dt = first_->step(dt);
        if (!first_->isDone()) {
            return 0;
        }
        current_ = 1;
        second_->start(target());
    }
    return second_->step(dt);
}

float Sequence::duration() const {
    float a = first_->duration();
    float b = second_->duration();
    // A negative length means endless and has to carry through; added as a number, it would
    // shorten the sum.
    return a < 0 || b < 0 ? -1 : a + b;
}

void Together::start(Node* target) {
    Action::start(target);
    first_->start(target);
    second_->start(target);
}

float Together::step(float dt) {
    // One that has ended leaves the whole step over; the leftover is that of the later one.
    float first = first_->isDone() ? dt : first_->step(dt);
    float second = second_->isDone() ? dt : second_->step(dt);
    return std::min(first, second);
}

float Together::duration() const {
    float a = first_->duration();
    float b = second_->duration();
    return a < 0 || b < 0 ? -1 : std::max(a, b);
}

bool RepeatForever::init(Action* inner) {
    if (inner == nullptr) {
        return false;
    }
    inner_ = inner;
    return true;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
}

float RepeatForever::step(float dt) {
    float left = inner_->step(dt);
    // A pass that ends hands its leftover time to the next; a zero-length inner action runs
    // once a frame instead of spinning.
    while (inner_->isDone() && inner_->duration() > 0) {
        inner_->start(target());
        left = inner_->step(left);
        if (left <= 0) {
            break;
        }
    }
    if (inner_->isDone()) {
        // Reached by a zero-length inner action, or when a restarted pass ended exactly with the
        // frame; the next step then begins a new pass.
        inner_->start(target());
    }
    return 0;
}

} // namespace engine
