// The software renderer's stretched and flipped copies, step by step as SDL makes them, in kept
// scratch textures.

#include "platform/TextureCopier.h"

#include "platform/Log.h"
#include "platform/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Four 8-bit channels (or three and a padding byte) in 32 bits: what SDL's linear stretch takes
// and what mirror() converts.
bool eightBitChannels(std::uint32_t format) {
    return SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 &&
           SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

// One pixel from one such format into another; opaque where the source has no alpha.
std::uint32_t convert(std::uint32_t pixel, const SDL_PixelFormat& in, const SDL_PixelFormat& out) {
    std::uint32_t r = (pixel & in.Rmask) >> in.Rshift;
    std::uint32_t g = (pixel & in.Gmask) >> in.Gshift;
    std::uint32_t b = (pixel & in.Bmask) >> in.Bshift;
    std::uint32_t a = in.Amask != 0 ? (pixel & in.Amask) >> in.Ashift : 0xFFu;
    return (r << out.Rshift) | (g << out.Gshift) | (b << out.Bshift) |
           (out.Amask != 0 ? a << out.Ashift : 0u);
}

// The area of from, mirrored as flip says, into the top-left corner of to, in to's format.
void mirror(const SDL_Surface* from, const SDL_Rect& area, SDL_Surface* to, int flip) {
    const bool across = (flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool down = (flip & SDL_FLIP_VERTICAL) != 0;
    const bool same = from->format->format == to->format->format;
    for (int y = 0; y < area.h; ++y) {
        const int row = area.y + (down ? area.h - 1 - y : y);
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(from->pixels) +
                                                   row * from->pitch) +
            area.x;
        auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) +
                                                        y * to->pitch);
        for (int x = 0; x < area.w; ++x) {
            std::uint32_t pixel = source[across ? area.w - 1 - x : x];
            target[x] = same ? pixel : convert(pixel, *from->format, *to->format);
        }
    }
}

// Where a scaled copy lying inside the output but crossing its clip rectangle lands: SDL cuts
// the destination to the clip and the source in proportion, in doubles rounded to whole pixels,
// then stretches that part of the source to that part of the destination. False when nothing is
// left.
bool clipAsSdlDoes(const SDL_Rect& bounds, const SDL_Rect& clip, SDL_Rect& from, SDL_Rect& at) {
    const double scaleX = static_cast<double>(at.w) / from.w;
    const double scaleY = static_cast<double>(at.h) / from.h;
    double fromLeft = from.x;
    double fromTop = from.y;
    double fromRight = fromLeft + from.w;
    double fromBottom = fromTop + from.h;
    // The destination relative to the clip's corner.
    double left = at.x - clip.x;
    double top = at.y - clip.y;
    double right = left + at.w;
    double bottom = top + at.h;
    if (left < 0) {
        fromLeft -= left / scaleX;
        left = 0;
    }
    if (right > clip.w) {
        fromRight -= (right - clip.w) / scaleX;
        right = clip.w;
    }
    if (top < 0) {
        fromTop -= top / scaleY;
        top = 0;
    }
    if (bottom > clip.h) {
        fromBottom -= (bottom - clip.h) / scaleY;
        bottom = clip.h;
    }
    auto whole = [](double v) { return static_cast<int>(std::round(v)); };
    SDL_Rect cutFrom{whole(fromLeft), whole(fromTop), whole(fromRight - fromLeft),
                     whole(fromBottom - fromTop)};
    SDL_Rect cutAt{whole(left + clip.x), whole(top + clip.y), whole(right - left),
                   whole(bottom - top)};
    SDL_IntersectRect(&bounds, &cutFrom, &from);
    SDL_IntersectRect(&clip, &cutAt, &at);
    return at.w > 0 && at.h > 0 && from.w > 0 && from.h > 0;
}

// Which of colour and alpha modulate a copy: bit 0 the tint, bit 1 the alpha.
int modulationOf(Color3 tint, std::uint8_t alpha) {
    return ((tint.r & tint.g & tint.b) != 0xFF ? 1 : 0) | (alpha != 0xFF ? 2 : 0);
}

} // namespace

TextureCopier::TextureCopier(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCopier::~TextureCopier() {
    for (auto& scratch : scratches_) {
        SDL_FreeSurface(scratch->pixels);
        if (scratch->texture != nullptr) {
            SDL_DestroyTexture(scratch->texture);
        }
    }
}

void TextureCopier::warnOnce(const char* what) {
    if (!warned_) {
        warned_ = true;
        Log::warn(std::string("software renderer: ") + what + ": " + SDL_GetError() +
                  "; SDL's own copies are drawn instead");
    }
}

bool TextureCopier::copy(Texture& texture, const SDL_Rect& part, const SDL_FRect& to, int flip,
                         Color3 tint, std::uint8_t alpha, const Output& output) {
    const SDL_Rect bounds{0, 0, texture.pixelWidth(), texture.pixelHeight()};
    SDL_Rect from;
    if (!SDL_IntersectRect(&part, &bounds, &from)) {
        return false; // SDL draws nothing, and allocates nothing either
    }
    // The software renderer truncates each of x, y, w and h to whole pixels.
    const SDL_Rect at{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w),
                      static_cast<int>(to.h)};
    const bool unscaled = at.w == from.w && at.h == from.h;
    if (flip == SDL_FLIP_NONE && unscaled) {
        return false;
    }
    // Stretched copies are made here as SDL makes linear ones; mirroring alone is the same with
    // either scale mode.
    SDL_Texture* plain = texture.on(renderer_);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (plain == nullptr || (!unscaled && (SDL_GetTextureScaleMode(plain, &mode) != 0 ||
                                           mode != SDL_ScaleModeLinear))) {
        return false;
    }
    SDL_Surface* picture = texture.pixelsOn(renderer_);
    if (picture == nullptr || !eightBitChannels(picture->format->format) ||
        picture->w != bounds.w || picture->h != bounds.h) {
        return false;
    }
    if (flip == SDL_FLIP_NONE) {
        return copyStretched(texture, picture, from, at, to, tint, alpha, output);
    }
    return copyFlipped(plain, picture, from, at, flip, tint, alpha, output);
}

bool TextureCopier::copyStretched(Texture& texture, SDL_Surface* picture, SDL_Rect from,
                                  SDL_Rect at, const SDL_FRect& to, Color3 tint, std::uint8_t alpha,
                                  const Output& output) {
    const SDL_FRect area{0, 0, static_cast<float>(output.width), static_cast<float>(output.height)};
    if (!SDL_HasIntersectionF(&to, &area) || at.w <= 0 || at.h <= 0) {
        return true;
    }
    // A copy reaching out of the output is stretched whole and its blit clipped; one inside it
    // is cut to the clip first.
    const SDL_Rect bounds{0, 0, picture->w, picture->h};
    const bool inside =
        at.x >= 0 && at.y >= 0 && at.x + at.w <= output.width && at.y + at.h <= output.height;
    if (inside && !clipAsSdlDoes(bounds, output.clip, from, at)) {
        return true;
    }
    SDL_Texture* plain = texture.on(renderer_);
    const int k = output.wholeScale;
    if (k > 1 && SDL_RectEquals(&from, &bounds) && at.w == bounds.w * k && at.h == bounds.h * k) {
        if (SDL_Texture* scaled = texture.scaledOn(renderer_, k)) {
            draw(scaled, plain, at, tint, alpha);
            return true;
        }
    }
    Scratch* stretched = stretch(picture, from, modulationOf(tint, alpha), at.w, at.h);
    if (stretched == nullptr) {
        return false;
    }
    SDL_UnlockTexture(stretched->texture);
    draw(stretched->texture, plain, at, tint, alpha);
    return true;
}

bool TextureCopier::copyFlipped(SDL_Texture* plain, SDL_Surface* picture, const SDL_Rect& from,
                                const SDL_Rect& at, int flip, Color3 tint, std::uint8_t alpha,
                                const Output& output) {
    SDL_Rect lands;
    if (at.w <= 0 || at.h <= 0 || !SDL_IntersectRect(&at, &output.clip, &lands)) {
        return true;
    }
    const SDL_Rect bounds{0, 0, picture->w, picture->h};
    const bool unscaled = at.w == from.w && at.h == from.h;
    const int modulation = modulationOf(tint, alpha);
    Scratch* mirrored = nullptr;
    if (unscaled && SDL_RectEquals(&from, &bounds) && picture->format->Amask != 0) {
        // SDL mirrors the picture itself.
        mirrored = lock(true, picture->format->format, modulation, at.w, at.h);
        if (mirrored == nullptr) {
            return false;
        }
        mirror(picture, from, mirrored->pixels, flip);
    } else {
        // SDL first stretches the part (or only copies it, if unscaled) into ARGB8888, then
        // mirrors that. The stretch is only read here, never drawn: any of the stretching
        // scratches will do.
        Scratch* stretched = unscaled ? nullptr : stretch(picture, from, 0, at.w, at.h);
        if (!unscaled && stretched == nullptr) {
            return false;
        }
        mirrored = lock(true, SDL_PIXELFORMAT_ARGB8888, modulation, at.w, at.h);
        if (mirrored != nullptr) {
            if (stretched != nullptr) {
                mirror(stretched->pixels, SDL_Rect{0, 0, at.w, at.h}, mirrored->pixels, flip);
            } else {
                mirror(picture, from, mirrored->pixels, flip);
            }
        }
        if (stretched != nullptr) {
            SDL_UnlockTexture(stretched->texture);
        }
        if (mirrored == nullptr) {
            return false;
        }
    }
    SDL_UnlockTexture(mirrored->texture);
    draw(mirrored->texture, plain, at, tint, alpha);
    return true;
}

TextureCopier::Scratch* TextureCopier::lock(bool flipped, std::uint32_t format, int modulation,
                                            int width, int height) {
    Scratch* scratch = nullptr;
    for (auto& candidate : scratches_) {
        if (candidate->flipped == flipped && candidate->format == format &&
            candidate->modulation == modulation) {
            scratch = candidate.get();
        }
    }
    if (scratch == nullptr) {
        scratches_.push_back(std::make_unique<Scratch>());
        scratch = scratches_.back().get();
        scratch->flipped = flipped;
        scratch->format = format;
        scratch->modulation = modulation;
    }
    if (scratch->texture == nullptr || scratch->width < width || scratch->height < height) {
        // Grown to the largest copy yet, so that it seldom grows again.
        const int w = std::max(width, scratch->width);
        const int h = std::max(height, scratch->height);
        SDL_FreeSurface(scratch->pixels);
        scratch->pixels = nullptr;
        if (scratch->texture != nullptr) {
            SDL_DestroyTexture(scratch->texture);
        }
        scratch->texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (scratch->texture == nullptr) {
            scratch->width = 0;
            scratch->height = 0;
            warnOnce("cannot make a scratch texture");
            return nullptr;
        }
        scratch->width = w;
        scratch->height = h;
    }
    const SDL_Rect all{0, 0, scratch->width, scratch->height};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scratch->texture, &all, &pixels, &pitch) != 0) {
        warnOnce("cannot write a scratch texture");
        return nullptr;
    }
    // The software renderer keeps a texture's pixels in one place: the surface over them is
    // made once.
    if (scratch->pixels == nullptr || scratch->pixels->pixels != pixels ||
        scratch->pixels->pitch != pitch) {
        SDL_FreeSurface(scratch->pixels);
        scratch->pixels = SDL_CreateRGBSurfaceWithFormatFrom(pixels, scratch->width,
                                                             scratch->height, 32, pitch, format);
        if (scratch->pixels == nullptr) {
            SDL_UnlockTexture(scratch->texture);
            warnOnce("cannot reach a scratch texture's pixels");
            return nullptr;
        }
    }
    return scratch;
}

TextureCopier::Scratch* TextureCopier::stretch(SDL_Surface* picture, const SDL_Rect& part,
                                               int modulation, int width, int height) {
    Scratch* scratch = lock(false, picture->format->format, modulation, width, height);
    if (scratch == nullptr) {
        return nullptr;
    }
    const SDL_Rect corner{0, 0, width, height};
    if (SDL_SoftStretchLinear(picture, &part, scratch->pixels, &corner) != 0) {
        SDL_UnlockTexture(scratch->texture);
        warnOnce("cannot stretch a picture");
        return nullptr;
    }
    return scratch;
}

void TextureCopier::draw(SDL_Texture* source, SDL_Texture* like, const SDL_Rect& at, Color3 tint,
                         std::uint8_t alpha) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(like, &blend);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(source, alpha);
    const SDL_Rect corner{0, 0, at.w, at.h};
    SDL_RenderCopy(renderer_, source, &corner, &at);
}

} // namespace engine
