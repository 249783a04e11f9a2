// A thin bar that fills from the left as a share goes from 0 to 1.

#pragma once

#include "platform/Node.h"

namespace engine {

// A bar of its content size: a dark track, and over it from its left end the share (0 to 1)
// of its width filled in the bar colour. Drawn with the node's opacity; it takes no touches.
class ProgressBar : public Node {
public:
    static ProgressBar* create(Size size) { return createObject<ProgressBar>(size); }
    bool init(Size size);
    const char* className() const override { return "ProgressBar"; }

    // Clamped to 0..1.
    void setShare(float share);
    float share() const { return share_; }

    void draw(Renderer& renderer, const Transform& world, float opacity) override;

private:
    float share_ = 0;
};

} // namespace engine
