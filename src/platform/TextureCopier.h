// Stretched and flipped copies on SDL's software renderer, made in scratch textures kept from one
// copy to the next.

#pragma once

#include "platform/Geometry.h"

#include <SDL_rect.h>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture;

// SDL's software renderer stretches or flips each copy through surfaces it makes and frees for
// that copy. This takes the same steps in scratch textures that it keeps, then has SDL copy the
// result unscaled and unflipped: the very pixels SDL's own copy draws, and no allocation once
// the scratch textures have grown to the largest copy. Left to SDL: pictures scaled by nearest
// pixels, render targets (whose pixels only SDL holds) and pixel formats without four 8-bit
// channels.
class TextureCopier {
public:
    // Where copies land, in pixels: the output's size, its clip rectangle (inside the output),
    // and the whole number the screen is scaled by, for Texture::scaledOn (0 when not one).
    struct Output {
        int width = 0;
        int height = 0;
        SDL_Rect clip{0, 0, 0, 0};
        int wholeScale = 0;
    };

    explicit TextureCopier(SDL_Renderer* renderer);
    ~TextureCopier();
    TextureCopier(const TextureCopier&) = delete;
    TextureCopier& operator=(const TextureCopier&) = delete;

    // Draws what SDL_RenderCopyExF(renderer, texture, &part, &to, 0, nullptr, flip) draws with
    // this tint and alpha (nothing where SDL draws nothing) and returns true. False, with
    // nothing drawn, for a copy SDL makes itself: unscaled and unflipped (it needs no temporary
    // surface then), or one of those left to it above, or when a scratch texture cannot be had.
    bool copy(Texture& texture, const SDL_Rect& part, const SDL_FRect& to, int flip, Color3 tint,
              std::uint8_t alpha, const Output& output);

private:
    // A streaming texture and, while it is locked, a surface over its pixels. One for each use,
    // pixel format and kind of modulation: SDL works out anew how to blend a texture whose
    // tint or alpha comes to modulate or stops modulating, and allocates as it does.
    struct Scratch {
        bool flipped = false; // holds mirrored copies, or else stretched ones
        std::uint32_t format = 0;
        int modulation = 0; // see modulationOf
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        int width = 0;
        int height = 0;
    };

    bool copyStretched(Texture& texture, SDL_Surface* picture, SDL_Rect from, SDL_Rect at,
                       const SDL_FRect& to, Color3 tint, std::uint8_t alpha, const Output& output);
    bool copyFlipped(SDL_Texture* plain, SDL_Surface* picture, const SDL_Rect& from,
                     const SDL_Rect& at, int flip, Color3 tint, std::uint8_t alpha,
                     const Output& output);
    // The scratch texture for this use, pixel format and modulation, at least width × height,
    // locked: pixels ready to be written. Null when it cannot be made (logged once).
    Scratch* lock(bool flipped, std::uint32_t format, int modulation, int width, int height);
    // Locks a stretching scratch in picture's format and stretches part of picture into its
    // top-left width × height, as SDL stretches linearly. Null on failure (logged once).
    Scratch* stretch(SDL_Surface* picture, const SDL_Rect& part, int modulation, int width,
                     int height);
    // Copies the top-left at.w × at.h pixels of source at at, unscaled, blending as like does.
    void draw(SDL_Texture* source, SDL_Texture* like, const SDL_Rect& at, Color3 tint,
              std::uint8_t alpha);
    void warnOnce(const char* what);

    SDL_Renderer* renderer_;
    std::vector<std::unique_ptr<Scratch>> scratches_; // one for each use and format met
    bool warned_ = false;
};

} // namespace engine
