// A picture: decoded pixels uploaded to the renderer when first drawn, or a render target.

#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// A picture: decoded pixels, uploaded to the renderer the first time it is drawn. Its size in
// points is its size in pixels, except for render targets, which are drawn at the screen's
// pixel density.
class Texture : public Ref {
public:
    // Takes ownership of surface.
    static Texture* fromSurface(SDL_Surface* surface, const std::string& source);
    // A texture the renderer draws into; pixels w × h, size in points.
    static Texture* renderTarget(SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                                 Size points);
    ~Texture() override;

    Size size() const { return size_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // The file it was loaded from, or "render-target".
    const std::string& source() const { return source_; }
    // The texture on renderer, uploaded on first use; null if that fails.
    SDL_Texture* on(SDL_Renderer* renderer);
    // The picture scaled up by a whole number, made once (nearest or linear as the texture on
    // renderer scales), for a software renderer to copy unscaled: SDL
    // scales every copy through temporary surfaces. Null for a render target or on failure.
    SDL_Texture* scaledOn(SDL_Renderer* renderer, int scale);

    bool init() { return true; }
    Texture();

    // The renderer is going away: every texture drops what it uploaded there (and uploads
    // again to the next renderer that draws it; a render target loses its picture).
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    void dropScaled();
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    SDL_Texture* scaled_ = nullptr; // on owner_, scaledBy_ times the pixels
    int scaledBy_ = 0;
    bool scaleFailed_ = false;
    Size size_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::string source_;
    bool uploadFailed_ = false;
};

} // namespace engine
