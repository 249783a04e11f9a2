// Drawing in points of the visible area onto an SDL renderer, letterboxed and clipped.

#pragma once

#include "platform/Geometry.h"
#include "platform/TextureCopier.h"

#include <memory>
#include <vector>

struct SDL_FRect;
struct SDL_Renderer;

namespace engine {

class Texture;

// Draws in points of the visible area onto an SDL renderer: the window's or, headless, a
// software renderer on a surface. Points map to pixels by one scale and offset, y flipped so
// that it grows upward. While a render target is bound, points map onto the target instead,
// with its rows stored bottom-up (as a GL framebuffer would): a sprite of that picture must be
// flipped vertically to show upright.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    // Drops every texture's upload to the SDL renderer, which its owner destroys next.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    // The visible area (points) and where it lands on the output (pixels per point, and the
    // pixel offset of its top-left corner: the letterbox). Drawing is clipped to that area, as a
    // phone's screen edge cuts pictures off, so the bars around it stay as clear() left them.
    // Called once a frame, before it is drawn: it also ages the copies kept (keptCopies).
    void setViewport(Vec2 visibleOrigin, Size visibleSize, float pixelsPerPoint, Vec2 pixelOffset);
    float pixelsPerPoint() const { return current_.scale; }

    void clear(Color3 color);
    // Draws texture over the local rectangle (0, 0)-(size) mapped by world.
    void drawTexture(Texture& texture, const Transform& world, Size size, bool flipX, bool flipY,
                     Color3 tint, float opacity);
    // A part of a texture (in texture pixels, top-left origin) over a local rectangle.
    void drawTextureRegion(Texture& texture, int srcX, int srcY, int srcW, int srcH,
                           const Transform& world, Rect local, Color3 tint, float opacity);
    // Whether a software renderer stretches and flips copies itself, keeping them
    // (TextureCopier), or leaves every copy to SDL. On unless switched off; the pixels are the
    // same either way, which tests check.
    void setOwnCopies(bool on) { ownCopies_ = on; }
    bool ownCopies() const { return ownCopies_; }
    // How many such copies are kept now.
    std::size_t keptCopies() const;
    void fillRect(Rect points, Color3 color, float alpha);
    void strokeRect(Rect points, Color3 color, float alpha);

    // Drawing goes into target (size in points, pixels at this renderer's density) until
    // endTarget. Targets nest.
    void beginTarget(Texture& target);
    void endTarget();

private:
    struct Mapping {
        Vec2 origin;
        Size size;
        float scale = 1;
        Vec2 offset;
        bool bottomUp = false;
        Texture* target = nullptr;
    };
    // Points to output pixels: the rectangle's top-left corner and size in pixels.
    void toPixels(Rect points, float& x, float& y, float& w, float& h) const;
    // The rectangle in pixels, with the draw colour set for it.
    SDL_FRect prepareRect(Rect points, Color3 color, float alpha);

    // Where copies land now: the screen, or the render target bound.
    TextureCopier::Output output() const;

    SDL_Renderer* renderer_;
    // On SDL's software renderer, which makes and frees surfaces to stretch or flip each copy.
    std::unique_ptr<TextureCopier> copier_;
    bool ownCopies_ = true;
    TextureCopier::Output screen_;
    Mapping current_;
    std::vector<Mapping> saved_;
};

} // namespace engine
