#pragma once

// Places on the screen measured from an edge or the centre of the visible area.

#include "platform/Geometry.h"
#include "vocabulary/VisibleArea.h"

namespace coopdash {

// Which line of the visible area a coordinate is measured from: for x the left edge (ox), the
// centre line (ox + w/2) or the right edge (ox + w); for y the bottom edge (oy), the middle
// (cy = oy + h/2) or the top edge (oy + h).
enum class ScreenEdge { Low, Centre, High };

// One coordinate: a line of the visible area plus an offset in points.
struct ScreenCoord {
    ScreenEdge edge = ScreenEdge::Low;
    float offset = 0;

    constexpr ScreenCoord(ScreenEdge from, float by = 0) : edge(from), offset(by) {} // NOLINT
    float in(float low, float extent) const {
        switch (edge) {
        case ScreenEdge::Low:
            return low + offset;
        case ScreenEdge::Centre:
            return low + extent / 2 + offset;
        case ScreenEdge::High:
            return low + extent + offset;
        }
        return low + offset;
    }
};

constexpr ScreenCoord operator+(ScreenEdge edge, float offset) {
    return {edge, offset};
}
constexpr ScreenCoord operator-(ScreenEdge edge, float offset) {
    return {edge, -offset};
}

// A place written against the visible area, so that one table serves every screen.
struct ScreenSpot {
    ScreenCoord x;
    ScreenCoord y;

    engine::Vec2 in(const VisibleArea& area) const {
        return {x.in(area.ox, area.w), y.in(area.oy, area.h)};
    }
};

} // namespace coopdash
