#include "platform/actions/ActionRunner.h"

#include "platform/Node.h"
#include "platform/actions/Action.h"

#include <algorithm>

namespace engine {

ActionRunner::~ActionRunner() {
    clear();
}

void ActionRunner::run(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    action->retain();
    entries_.push_back(Entry{action, target});
    action->start(target);
}

void ActionRunner::removeAllFor(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target && !entry.dead) {
            entry.dead = true;
        }
    }
    if (!ticking_) {
        compact();
    }
}

std::size_t ActionRunner::countFor(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return !e.dead && e.target == target; }));
}

void ActionRunner::tick(float dt) {
    ticking_ = true;
    // Actions started during the pass begin stepping next frame.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || !entries_[i].target->isRunning()) {
            continue;
        }
        Action* action = entries_[i].action;
        action->retain();
        action->step(dt);
        if (action->isDone()) {
            entries_[i].dead = true;
        }
        action->release();
    }
    ticking_ = false;
    compact();
}

void ActionRunner::compact() {
    std::vector<Action*> finished;
    auto end = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.dead) {
            finished.push_back(e.action);
        }
        return e.dead;
    });
    entries_.erase(end, entries_.end());
    for (Action* action : finished) {
        action->release();
    }
}

void ActionRunner::clear() {
    for (Entry& entry : entries_) {
        entry.dead = true;
    }
    compact();
}

} // namespace engine
