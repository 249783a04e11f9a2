// Where the visible area lands on a backend's output, and pointer positions mapped back.

#pragma once

#include "platform/Geometry.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Renderer;

// Where the visible area lands on a backend's output: scaled to fit it whole, centred, with
// bars on the two sides it does not fill. Also maps pointer positions back into the scene.
class Letterbox {
public:
    // window: the window's size in its own units, in which the mouse is given (on high-density
    // screens fewer than its pixels); output: its drawable size in pixels.
    Letterbox(Size window, Size output, Vec2 visibleOrigin, Size visibleSize);
    // The engine's visible area in an SDL window and the renderer that draws into it, as they
    // are sized now.
    static Letterbox ofWindow(SDL_Window* window, SDL_Renderer* renderer);

    // The screen, in pixels, that a game of the design's shape lays itself out on when it gets
    // an output of this size: all of it when the output is at least as tall for its width as
    // the design (a phone in portrait), else the largest rectangle of the design's shape in it.
    static Size screenFor(Size output, Size design);

    float pixelsPerPoint() const { return pixelsPerPoint_; }
    // Pixels from the output's top-left corner to the visible area's.
    Vec2 offset() const { return offset_; }
    // Draws the visible area where it lands.
    void applyTo(Renderer& renderer) const;

    // A position in window units (from the top-left corner, y down) to a point of the scene
    // (y up). Positions on the bars map outside the visible area.
    Vec2 windowToPoints(float x, float y) const;
    // A position given in 0..1 of the window's width and height (a finger).
    Vec2 fractionToPoints(float x, float y) const;

private:
    Size window_;
    Size output_;
    Vec2 origin_;
    Size visible_;
    float pixelsPerPoint_ = 1;
    Vec2 offset_;
};

} // namespace engine
