// The end of a cue that removes itself.

#include "level/KeptCue.h"

#include "platform/actions/BasicActions.h"

namespace coopdash {

engine::Action* thenLeave(engine::Node* node, engine::Action* action) {
    return engine::Sequence::create(
        action, engine::CallFunction::create([node] { node->removeFromParent(true); }));
}

} // namespace coopdash
