// Points, sizes, rectangles, colours and transforms in design space (y grows upward).

#pragma once

#include <cstdint>

namespace engine {

// Points in design space: x grows to the right, y grows upward.
struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(Size a, Size b) = default;
};

// An axis-aligned rectangle; origin is its lower-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    bool contains(Vec2 p) const {
        return p.x >= origin.x && p.x <= origin.x + size.width && p.y >= origin.y &&
               p.y <= origin.y + size.height;
    }
};

// r grown about its centre to at least `least` in each direction; a larger side is kept. A touch
// area grows a small picture this way without moving it.
inline Rect grownTo(Rect r, Size least) {
    const float width = r.size.width < least.width ? least.width : r.size.width;
    const float height = r.size.height < least.height ? least.height : r.size.height;
    return {{r.origin.x - (width - r.size.width) / 2, r.origin.y - (height - r.size.height) / 2},
            {width, height}};
}

struct Color3 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    friend bool operator==(Color3 a, Color3 b) = default;
};

// Maps a node's local space to its parent's (or the scene's): scale, then translate. Nodes never
// rotate, so this is all a transform needs.
struct Transform {
    float scaleX = 1;
    float scaleY = 1;
    float offsetX = 0;
    float offsetY = 0;

    Vec2 apply(Vec2 p) const { return {p.x * scaleX + offsetX, p.y * scaleY + offsetY}; }
    Vec2 unapply(Vec2 p) const {
        return {scaleX != 0 ? (p.x - offsetX) / scaleX : 0,
                scaleY != 0 ? (p.y - offsetY) / scaleY : 0};
    }
    // The rectangle covered by r once mapped (a mirroring transform turns it over).
    Rect apply(Rect r) const {
        Vec2 a = apply(r.origin);
        Vec2 b = apply(Vec2{r.origin.x + r.size.width, r.origin.y + r.size.height});
        return {{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y},
                {a.x < b.x ? b.x - a.x : a.x - b.x, a.y < b.y ? b.y - a.y : a.y - b.y}};
    }
    // this ∘ inner: first inner, then this.
    Transform then(const Transform& inner) const {
        return {scaleX * inner.scaleX, scaleY * inner.scaleY, scaleX * inner.offsetX + offsetX,
                scaleY * inner.offsetY + offsetY};
    }
};

} // namespace engine
