#pragma once

// A cue's node kept with its actions, shown again once it has left the tree.

#include "platform/Sprite.h"
#include "platform/actions/Action.h"

#include <vector>

namespace coopdash {

// A cue that the level shows at an event and that leaves again (a death burst, a comeback
// mark), kept with the actions it plays: once it has left the tree it is shown again at the
// next such event, so that after the first few an event makes no node and no action.
struct KeptCue {
    engine::RefPtr<engine::Sprite> node;
    engine::RefPtr<engine::Action> shown;   // run as the cue is shown
    engine::RefPtr<engine::Action> leaving; // run as it fades out before it goes, if it does
};

// The first of kept that is out of the tree, its actions stopped; or, when every one is in
// use, the one make() returns, kept from now on. The caller places it and adds it again.
template <class Make> KeptCue& freeCue(std::vector<KeptCue>& kept, Make&& make) {
    for (KeptCue& cue : kept) {
        if (cue.node->getParent() == nullptr) {
            cue.node->stopAllActions();
            return cue;
        }
    }
    kept.push_back(make());
    return kept.back();
}

// The action, then the node leaves its parent (with clean-up): the end of a cue that removes
// itself. The action holds no reference to the node, so leaving may be the node's end.
engine::Action* thenLeave(engine::Node* node, engine::Action* action);

} // namespace coopdash
