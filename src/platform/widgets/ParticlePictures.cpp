// Drawing the particle pictures' pixels into SDL surfaces, once a run.

#include "platform/widgets/ParticlePictures.h"

#include "platform/Log.h"
#include "platform/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Computes two white pictures, a soft dot and a slanted streak, by formula. whitePicture asks a
// function for the alpha at each pixel centre; makeDot and makeStreak supply it. Each surface is
// drawn on first request and kept in a static, and each request wraps a copy of it in a texture.
constexpr int kDotPixels = 64;
constexpr int kStreakWidth = 16;
constexpr int kStreakHeight = 64;

// A white picture whose alpha at each pixel centre comes from alphaAt(x, y) in 0..1.
template <class F> SDL_Surface* whitePicture(int width, int height, F alphaAt) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        Log::warn(std::string("cannot make a particle picture: ") + SDL_GetError() +
                  "; particles are not drawn");
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may exceed width * 4, so rows are stepped on a byte pointer.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            float alpha = std::clamp(
                alphaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
            auto a = static_cast<std::uint32_t>(std::lround(alpha * 255.0f));
            // Clear pixels are white too, or linear filtering would blend dark into the edges.
            // Alpha 0.5 rounds to 128, giving 0x80FFFFFF.
            row[x] = (a << 24) | 0x00FFFFFFu;
        }
    }
    return surface;
}

SDL_Surface* makeDot() {
    const float radius = kDotPixels / 2.0f;
    return whitePicture(kDotPixels, kDotPixels, [&](float x, float y) {
        float r = std::hypot(x - radius, y - radius) / radius;
        // Halfway to the rim a is 0.5, and so is the result; corners lie beyond the rim and clamp
        // to 0.
        float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return a * a * (3 - 2 * a); // smooth to the rim, flat at the centre
    });
}

SDL_Surface* makeStreak() {
    // Pixel rows run downward: the head is near the bottom-left, the tail near the top-right.
    const float headX = ParticlePictures::kStreakHeadX * kStreakWidth;
    const float headY = kStreakHeight - ParticlePictures::kStreakHeadY * kStreakHeight;
    const float tailX = kStreakWidth - headX;
    const float tailY = kStreakHeight - headY;
    const float dx = tailX - headX;
    const float dy = tailY - headY;
    const float lengthSquared = dx * dx + dy * dy;
    return whitePicture(kStreakWidth, kStreakHeight, [&](float x, float y) {
        // t is the nearest point on the line from head (0) to tail (1); clamping it rounds the
        // ends. Alpha falls to about 0.61 at 1.5 pixels off the line, and from 1 to 0.15 along it.
        float t = std::clamp(((x - headX) * dx + (y - headY) * dy) / lengthSquared, 0.0f, 1.0f);
        float distance = std::hypot(x - (headX + t * dx), y - (headY + t * dy));
        float across = std::exp(-distance * distance / (2 * 1.5f * 1.5f));
        return across * (1.0f - 0.85f * t);
    });
}

Texture* textureOf(SDL_Surface* pixels, const char* name) {
    if (pixels == nullptr) {
        return nullptr;
    }
    // The static surface itself is never handed on, so it stays available for later requests.
    SDL_Surface* copy = SDL_DuplicateSurface(pixels);
    if (copy == nullptr) {
        Log::warn(std::string("cannot copy a particle picture: ") + SDL_GetError());
        return nullptr;
    }
    return Texture::fromSurface(copy, name);
}

} // namespace

Texture* ParticlePictures::dot() {
    // A failure is kept as null too: later calls return null without trying again.
    static SDL_Surface* const pixels = makeDot();
    return textureOf(pixels, "particle-dot");
}

Texture* ParticlePictures::streak() {
    static SDL_Surface* const pixels = makeStreak();
    return textureOf(pixels, "particle-streak");
}

} // namespace engine
