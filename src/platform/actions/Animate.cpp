// Showing a frame animation's pictures on a sprite as its time passes.

#include "platform/actions/Animate.h"

#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Animate::init(FrameAnimation* animation) {
    if (animation == nullptr) {
        return false;
    }
    animation_ = animation;
    return initDuration(animation->duration());
}

void Animate::update(float t) {
    const auto& frames = animation_->frames();
    if (frames.empty()) {
        return;
    }
    int count = static_cast<int>(frames.size());
    // The slack keeps frame boundaries that land on a whole frame from showing one frame late.
    int index =
        std::min(count - 1, static_cast<int>(std::floor(t * static_cast<float>(count) + 1e-4f)));
    if (t <= 0) {
        shown_ = -1;
        index = 0;
    }
    if (index != shown_) {
        shown_ = index;
        if (auto* sprite = dynamic_cast<Sprite*>(target())) {
            sprite->setPicture(frames[static_cast<std::size_t>(index)]);
        }
    }
}

} // namespace engine
