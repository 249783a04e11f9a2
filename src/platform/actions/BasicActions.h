// The ready-made actions: fades, waits, moves, easing, calls, sequences, pairs run together
// and repeats.

#pragma once

#include "platform/Geometry.h"
#include "platform/actions/Action.h"

#include <cstdint>
#include <functional>

namespace engine {

// Takes the target's opacity from where it stands at the start to a given one (0 to 255).
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float seconds, std::uint8_t opacity) {
        return createObject<FadeTo>(seconds, opacity);
    }
    bool init(float seconds, std::uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t from_ = 0;
    std::uint8_t to_ = 255;
};

// Raises the target's opacity from where it stands at the start to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds) { return createObject<FadeIn>(seconds); }
    bool init(float seconds) { return FadeTo::init(seconds, 255); }
};

// Does nothing for a time: the pause between the steps of a sequence.
class Wait : public IntervalAction {
public:
    static Wait* create(float seconds) { return createObject<Wait>(seconds); }
    bool init(float seconds) { return initDuration(seconds); }
    void update(float) override {}
};

// Moves the target from where it stands at the start to a position.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float seconds, Vec2 to) { return createObject<MoveTo>(seconds, to); }
    bool init(float seconds, Vec2 to);
    void start(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_;
    Vec2 to_;
};

// Runs an interval action with exponential ease-out: fast at first, slowing to a stop.
class EaseExponentialOut : public IntervalAction {
public:
    static EaseExponentialOut* create(IntervalAction* inner) {
        return createObject<EaseExponentialOut>(inner);
    }
    bool init(IntervalAction* inner);
    void start(Node* target) override;
    void update(float t) override;

private:
    RefPtr<IntervalAction> inner_;
};

// Calls a function once, at once.
class CallFunction : public Action {
public:
    static CallFunction* create(std::function<void()> fn) {
        return createObject<CallFunction>(std::move(fn));
    }
    bool init(std::function<void()> fn);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }

private:
    std::function<void()> fn_;
    bool done_ = false;
};

// Two actions run as one: what Sequence and Together share. Fails to init on a null action.
class ActionPair : public Action {
public:
    bool init(Action* first, Action* second);

protected:
    RefPtr<Action> first_;
    RefPtr<Action> second_;
};

// Runs one action, then another.
class Sequence : public ActionPair {
public:
    static Sequence* create(Action* first, Action* second) {
        return createObject<Sequence>(first, second);
    }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return current_ == 1 && second_->isDone(); }
    float duration() const override;

private:
    int current_ = 0;
};

// Runs two actions at the same time, from the same start; done once both are.
class Together : public ActionPair {
public:
    static Together* create(Action* first, Action* second) {
        return createObject<Together>(first, second);
    }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return first_->isDone() && second_->isDone(); }
    float duration() const override;
};

// Runs an action again and again, for ever.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* inner) { return createObject<RepeatForever>(inner); }
    bool init(Action* inner);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    float duration() const override { return -1; }

private:
    RefPtr<Action> inner_;
};

} // namespace engine
