#pragma once

// The visible area as the engine reports it, shared by every game folder; the bottom layer.

#include "platform/Engine.h"

namespace coopdash {

// The visible area as the engine reports it: origin (ox, oy), size (w, h) and centre (cx, cy),
// in points. Every layout of the game is written against these.
struct VisibleArea {
    float ox;
    float oy;
    float w;
    float h;
    float cx;
    float cy;

    static VisibleArea current() {
        engine::Engine& engine = engine::Engine::instance();
        engine::Vec2 origin = engine.getVisibleOrigin();
        engine::Size size = engine.getVisibleSize();
        return {origin.x,
                origin.y,
                size.width,
                size.height,
                origin.x + size.width / 2,
                origin.y + size.height / 2};
    }
    engine::Vec2 origin() const { return {ox, oy}; }
};

} // namespace coopdash
