// The frames of an animation: picture names, decoded as they are added, and their delay.

#pragma once

#include "platform/Engine.h"
#include "platform/Ref.h"
#include "platform/TextureCache.h"

#include <string>
#include <vector>

namespace engine {

// The frames of an animation: picture files and the time each is shown.
class FrameAnimation : public Ref {
public:
    static FrameAnimation* create() { return createObject<FrameAnimation>(); }
    bool init() { return true; }

    // The picture is loaded now, as the animation is made, rather than in the frame that first
    // shows it: playing an animation then reads pictures that are already decoded.
    void addFrame(const std::string& picture) {
        Engine::instance().textures().get(picture);
        frames_.push_back(picture);
    }
    void setDelayPerFrame(float seconds) { delay_ = seconds; }
    float delayPerFrame() const { return delay_; }
    const std::vector<std::string>& frames() const { return frames_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    std::vector<std::string> frames_;
    float delay_ = 0;
};

} // namespace engine
