// Running, holding, stepping and removing the nodes' actions.

#include "platform/actions/ActionRunner.h"

#include "platform/Node.h"
#include "platform/actions/Action.h"

#include <algorithm>

namespace engine {

// Goes through clear so that the reference run took on each action still held is given back.
ActionRunner::~ActionRunner() {
    clear();
}

void ActionRunner::run(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    action->retain();
    // The entry is in place before start runs, so a removeAllFor made from inside start finds it.
    // The action is retained, but the target is held as a plain pointer.
    entries_.push_back(Entry{action, target});
    action->start(target);
}

void ActionRunner::removeAllFor(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target && !entry.dead) {
            entry.dead = true;
            anyDead_ = true;
        }
    }
    // While tick walks the list, entries are only marked; tick compacts once its pass is over.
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
        // Holds the action until isDone has been read.
        action->retain();
        action->step(dt);
        if (action->isDone()) {
            // Looked up by index again, because step may have run new actions and moved the
            // entries in memory.
            entries_[i].dead = true;
            anyDead_ = true;
        }
        action->release();
    }
    ticking_ = false;
    compact();
}

void ActionRunner::compact() {
    if (!anyDead_) {
        return;
    }
    anyDead_ = false;
    for (const Entry& entry : entries_) {
        if (entry.dead) {
            finished_.push_back(entry.action);
        }
    }
    if (finished_.empty()) {
        return;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    // Releasing an action may free a node whose destructor removes its actions: that finds
    // the entries already gone.
    std::vector<Action*> finished;
    // A release below can lead back into compact, which fills finished_; walking a local list
    // keeps that nested call from changing the one being walked.
    finished.swap(finished_);
    for (Action* action : finished) {
        action->release();
    }
    finished.clear();
    if (finished_.empty()) {
        finished_.swap(finished); // keep the capacity for next time
    }
}

void ActionRunner::clear() {
    for (Entry& entry : entries_) {
        entry.dead = true;
    }
    // compact returns at once without this flag, and the loop above does not set it.
    anyDead_ = true;
    compact();
}

} // namespace engine
