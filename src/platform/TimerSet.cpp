// Scheduling, holding and firing timers in the order they were scheduled.

#include "platform/TimerSet.h"

#include <algorithm>

namespace engine {

namespace {
// Elapsed time is summed in steps of 1/60 s; a timer due at 3 s must fire on frame 180, not 181.
constexpr double kDueSlack = 1e-6;
} // namespace

// Dead entries are passed over, so a timer cancelled or on its last call during a tick counts as
// absent while its entry is still in the list. The pointer holds only until the list next grows or
// is compacted.
TimerSet::Timer* TimerSet::find(const Node* target, Node::TimerFunction fn) {
    for (Timer& timer : timers_) {
        if (!timer.dead && timer.target == target && timer.fn == fn) {
            return &timer;
        }
    }
    return nullptr;
}

void TimerSet::schedule(Node* target, Node::TimerFunction fn, float interval, unsigned repeat,
                        float delay) {
    if (Timer* pending = find(target, fn)) {
        // The elapsed time is left alone too: a repeating timer 2 s into a 5 s interval, given 1 s
        // here, falls due the next time it is stepped.
        pending->interval = interval;
        return;
    }
    // With fresh set from ticking_, an entry added by a callback sits out the rest of this tick,
    // though runPass's walk reaches it.
    timers_.push_back(Timer{target, fn, interval, repeat, delay, 0, 0, ticking_, false});
    noteChange();
}

void TimerSet::unschedule(const Node* target, Node::TimerFunction fn) {
    if (Timer* timer = find(target, fn)) {
        timer->dead = true;
        noteChange();
    }
    // During a tick the entry stays in place, because erasing it would shift the indexes runPass
    // is walking.
    if (!ticking_) {
        compact(timers_);
    }
}

bool TimerSet::isScheduled(const Node* target, Node::TimerFunction fn) const {
    return const_cast<TimerSet*>(this)->find(target, fn) != nullptr;
}

void TimerSet::scheduleUpdate(Node* target) {
    for (const Timer& timer : updates_) {
        if (!timer.dead && timer.target == target) {
            return;
        }
    }
    updates_.push_back(Timer{target, nullptr, 0, Node::kRepeatForever, 0, 0, 0, ticking_, false});
    noteChange();
}

void TimerSet::unscheduleUpdate(const Node* target) {
    for (Timer& timer : updates_) {
        if (timer.target == target) {
            timer.dead = true;
            noteChange();
        }
    }
    if (!ticking_) {
        compact(updates_);
    }
}

template <class P> void TimerSet::removeWhere(P&& matches) {
    for (auto* list : {&updates_, &timers_}) {
        for (Timer& timer : *list) {
            if (matches(timer)) {
                timer.dead = true;
                noteChange();
            }
        }
        if (!ticking_) {
            compact(*list);
        }
    }
}

void TimerSet::removeAllFor(const Node* target) {
    removeWhere([target](const Timer& timer) { return timer.target == target; });
}

void TimerSet::clear() {
    removeWhere([](const Timer&) { return true; });
}

void TimerSet::compact(std::vector<Timer>& list) {
    // remove_if keeps the survivors in order, and the firing order rests on that.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Timer& t) { return t.dead; }),
               list.end());
}

void TimerSet::runPass(std::vector<Timer>& list, float dt, bool perFrame) {
    // Callbacks may schedule (appending to the list) and unschedule (marking dead): walk by
    // index and look at each entry afresh.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].dead || list[i].fresh || !list[i].target->isRunning()) {
            continue;
        }
        Node* target = list[i].target;
        if (perFrame) {
            // This reference keeps the node alive until update returns, even if the callback gives
            // up the others.
            target->retain();
            target->update(dt);
            target->release();
            continue;
        }
        Timer& timer = list[i];
        timer.elapsed += dt;
        double due = timer.calls == 0 ? timer.delay : timer.interval;
        if (timer.elapsed + kDueSlack < due) {
            continue;
        }
        // Only the due time is taken off, so lateness carries over: due at 0.5 s and reached at
        // 0.51 s, a timer starts its next interval at 0.01 s. A tick makes at most one call per
        // timer, however much time remains.
        timer.elapsed -= due;
        // The slack lets a timer fire just short of its due time, which leaves a tiny negative
        // remainder.
        if (timer.elapsed < 0) {
            timer.elapsed = 0;
        }
        ++timer.calls;
        // Copied out before the call: the callback may grow the list, and the timer reference
        // would then dangle.
        Node::TimerFunction fn = timer.fn;
        // With repeat 2, the third call brings calls to 3, and 3 > 2 ends the timer.
        if (timer.repeat != Node::kRepeatForever && timer.calls > timer.repeat) {
            timer.dead = true; // the last call: a reschedule from inside it starts a new timer
            noteChange();
        }
        target->retain();
        (target->*fn)(dt);
        target->release();
    }
}

void TimerSet::tick(float dt) {
    ticking_ = true;
    runPass(updates_, dt, true);
    runPass(timers_, dt, false);
    ticking_ = false;
    if (!changedInTick_) {
        return;
    }
    changedInTick_ = false;
    compact(updates_);
    compact(timers_);
    for (auto* list : {&updates_, &timers_}) {
        for (Timer& timer : *list) {
            timer.fresh = false;
        }
    }
}

std::size_t TimerSet::size() const {
    std::size_t count = 0;
    for (const auto* list : {&updates_, &timers_}) {
        count += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const Timer& t) { return !t.dead; }));
    }
    return count;
}

} // namespace engine
