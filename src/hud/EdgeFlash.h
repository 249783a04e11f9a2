#pragma once

// The red flash round the screen's edge when a life is lost.

#include "platform/Node.h"
#include "vocabulary/VisibleArea.h"

namespace coopdash {

// A red band round the edge of the visible area, shown at full strength by flash() and faded
// out over 0.4 s, then hidden. A picture only: it takes no touches and changes no play.
class EdgeFlash : public engine::Node {
public:
    static EdgeFlash* create(const VisibleArea& area) {
        return engine::createObject<EdgeFlash>(area);
    }
    bool init(const VisibleArea& area);
    const char* className() const override { return "EdgeFlash"; }

    // Shows the band at once (again from full strength if it was fading) and fades it out.
    void flash();
    void draw(engine::Renderer& renderer, const engine::Transform& world, float opacity) override;
};

} // namespace coopdash
