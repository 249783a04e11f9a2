// The action that plays a frame animation once on a sprite.

#pragma once

#include "platform/actions/Action.h"
#include "platform/actions/FrameAnimation.h"

namespace engine {

// Plays a frame animation once on a sprite: frame k shows from k × delay on; when it ends the
// sprite keeps its last frame. The first frame shows as soon as the action starts.
class Animate : public IntervalAction {
public:
    static Animate* create(FrameAnimation* animation) { return createObject<Animate>(animation); }
    bool init(FrameAnimation* animation);
    void update(float t) override;

private:
    RefPtr<FrameAnimation> animation_;
    int shown_ = -1;
};

} // namespace engine
