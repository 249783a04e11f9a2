// Stretched and flipped copies on SDL's software renderer, made once and kept while in use.

#pragma once

#include "platform/Geometry.h"

#include <SDL_rect.h>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture;

// SDL's software renderer stretches or flips each copy through surfaces it makes and frees for
// that copy. This takes the same steps once and keeps the result in a texture of its own, which
// SDL then copies unscaled and unflipped: the very pixels SDL's own copy draws, and no
// allocation while a frame draws what the frames before it drew. A kept copy unused for
// kKeptFrames frames is dropped. A copy cut by the clip rectangle inside the output (a
// letterbox's edge) is cut where it lands, so it is made again for each copy, in a scratch
// texture kept instead. Left to SDL: pictures scaled by nearest pixels, and pixel formats without
// four 8-bit channels.
class TextureCopier {
public:
    // Where copies land, in pixels: the output's size and its clip rectangle (inside it).
    struct Output {
        int width = 0;
        int height = 0;
        SDL_Rect clip{0, 0, 0, 0};
    };
    static constexpr long kKeptFrames = 120;

    explicit TextureCopier(SDL_Renderer* renderer);
    ~TextureCopier();
    TextureCopier(const TextureCopier&) = delete;
    TextureCopier& operator=(const TextureCopier&) = delete;

    // Draws what SDL_RenderCopyExF(renderer, texture, &part, &to, 0, nullptr, flip) draws with
    // this tint and alpha (nothing where SDL draws nothing) and returns true. False, with
    // nothing drawn, for a copy SDL makes itself: unscaled and unflipped (it needs no temporary
    // surface then), one of those left to it above, or when a texture cannot be made.
    bool copy(Texture& texture, const SDL_Rect& part, const SDL_FRect& to, int flip, Color3 tint,
              std::uint8_t alpha, const Output& output);
    // A frame begins: kept copies unused for kKeptFrames frames go.
    void nextFrame();
    // How many copies are kept now.
    std::size_t keptCount() const { return kept_.size(); }

private:
    // A kept copy: which pixels of which picture, at which size, flipped how, and under which
    // modulation (SDL works out anew how to blend a texture whose tint or alpha comes to
    // modulate or stops modulating, and allocates as it does).
    struct Key {
        std::uint64_t picture = 0; // Texture::identity
        std::uint64_t version = 0; // Texture::pixelsVersion
        SDL_Rect part{0, 0, 0, 0};
        int width = 0;
        int height = 0;
        int flip = 0;
        int modulation = 0;
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Kept {
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    // A surface kept to stretch flipped copies in before they are mirrored, grown to the
    // largest.
    struct Workspace {
        std::uint32_t format = 0;
        SDL_Surface* surface = nullptr;
    };
    // A texture kept for the copies made again each time (cut by the clip), and a surface over
    // its pixels.
    struct Scratch {
        std::uint32_t format = 0;
        int modulation = 0;
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        int width = 0;
        int height = 0;
    };

    // The pixel format SDL blends such a copy from: the picture's, but ARGB8888 for a flipped
    // copy that it stretches, cuts or converts first.
    static std::uint32_t formatOf(const SDL_Surface* picture, const SDL_Rect& part, int width,
                                  int height, int flip);
    // Makes the copy of part of picture at width × height, flipped, as SDL makes it, in the top
    // left corner of into (formatOf's format). False on failure (logged once).
    bool make(SDL_Surface* picture, const SDL_Rect& part, int width, int height, int flip,
              SDL_Surface* into);
    SDL_Surface* workspace(const SDL_Surface* picture, int width, int height);
    // The kept copy, made if it is not kept yet (and those of the picture's earlier pixels
    // dropped).
    SDL_Texture* kept(Texture& texture, SDL_Surface* picture, const SDL_Rect& part, int width,
                      int height, int flip, int modulation);
    // The unflipped copy made in the scratch for its format and modulation.
    SDL_Texture* scratch(SDL_Surface* picture, const SDL_Rect& part, int width, int height,
                         int modulation);
    // Copies the top-left at.w × at.h pixels of source at at, unscaled, blending as like does.
    void draw(SDL_Texture* source, SDL_Texture* like, const SDL_Rect& at, Color3 tint,
              std::uint8_t alpha);
    void warnOnce(const char* what);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Kept, KeyHash> kept_;
    std::vector<Workspace> workspaces_;
    std::vector<Scratch> scratches_;
    long frame_ = 0;
    bool warned_ = false;
};

} // namespace engine
