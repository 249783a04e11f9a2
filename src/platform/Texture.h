// A picture: decoded pixels uploaded to the renderer when first drawn, or a render target.

#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <cstdint>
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
    // The picture's pixels in the pixel format of its texture on renderer (converted once if
    // they were decoded in another, as SDL converted them for the upload): what SDL's software
    // renderer stretches and flips. For a render target, its pixels as keepDrawnPixels last
    // read them. Null when there are none, or on failure.
    SDL_Surface* pixelsOn(SDL_Renderer* renderer);
    // A render target bound on renderer, drawn: reads its pixels back for pixelsOn (a software
    // renderer's, which would otherwise flip them through temporary surfaces at every copy).
    void keepDrawnPixels(SDL_Renderer* renderer);
    // A number no other texture has, and one that changes when its pixels do (a render target
    // drawn again): copies made of the pixels are known by both.
    std::uint64_t identity() const { return identity_; }
    std::uint64_t pixelsVersion() const { return version_; }

    bool init() { return true; }
    Texture();

    // The renderer is going away: every texture drops what it uploaded there (and uploads
    // again to the next renderer that draws it; a render target loses its picture).
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    // Drops what was made from the upload: the converted pixels and a render target's pixels
    // read back.
    void dropDerived();
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    std::uint64_t identity_ = 0;
    std::uint64_t version_ = 0;
    SDL_Surface* converted_ = nullptr; // surface_ in texture_'s format, when that is another
    bool convertFailed_ = false;
    SDL_Surface* drawn_ = nullptr; // a render target's pixels, read back
    Size size_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::string source_;
    bool uploadFailed_ = false;
};

} // namespace engine
