// The software renderer's stretched and flipped copies, step by step as SDL makes them, kept in
// textures of their own.

#include "platform/TextureCopier.h"

#include "platform/Log.h"
#include "platform/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <functional>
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
    // One axis: the part of the destination outside [0, size) cut off, and the source with it.
    auto cut = [](double& fromLow, double& fromHigh, double& low, double& high, int size,
                  double scale) {
        if (low < 0) {
            fromLow -= low / scale;
            low = 0;
        }
        if (high > size) {
            fromHigh -= (high - size) / scale;
            high = size;
        }
    };
    cut(fromLeft, fromRight, left, right, clip.w, scaleX);
    cut(fromTop, fromBottom, top, bottom, clip.h, scaleY);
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
    for (auto& [key, kept] : kept_) {
        SDL_DestroyTexture(kept.texture);
    }
    for (Workspace& workspace : workspaces_) {
        SDL_FreeSurface(workspace.surface);
    }
    for (Scratch& scratch : scratches_) {
        SDL_FreeSurface(scratch.pixels);
        SDL_DestroyTexture(scratch.texture);
    }
}

bool TextureCopier::Key::operator==(const Key& other) const {
    return picture == other.picture && version == other.version &&
           SDL_RectEquals(&part, &other.part) && width == other.width && height == other.height &&
           flip == other.flip && modulation == other.modulation;
}

std::size_t TextureCopier::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::uint64_t>{}(key.picture * 31 + key.version);
    for (int value : {key.part.x, key.part.y, key.part.w, key.part.h, key.width, key.height,
                      key.flip * 4 + key.modulation}) {
        hash = hash * 1000003u ^ std::hash<int>{}(value);
    }
    return hash;
}

void TextureCopier::warnOnce(const char* what) {
    if (!warned_) {
        warned_ = true;
        Log::warn(std::string("software renderer: ") + what + ": " + SDL_GetError() +
                  "; SDL's own copies are drawn instead");
    }
}

void TextureCopier::nextFrame() {
    ++frame_;
    if (frame_ % 64 != 0) {
        return;
    }
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (frame_ - it->second.lastUsed > kKeptFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = kept_.erase(it);
        } else {
            ++it;
        }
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
    SDL_Rect at{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w),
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
    const int modulation = modulationOf(tint, alpha);
    if (at.w <= 0 || at.h <= 0) {
        return true;
    }
    if (flip == SDL_FLIP_NONE) {
        const SDL_FRect area{0, 0, static_cast<float>(output.width),
                             static_cast<float>(output.height)};
        if (!SDL_HasIntersectionF(&to, &area)) {
            return true;
        }
        // A stretched copy reaching out of the output is stretched whole and its blit clipped;
        // one inside it but across the clip is cut first, source and destination alike.
        const bool inside =
            at.x >= 0 && at.y >= 0 && at.x + at.w <= output.width && at.y + at.h <= output.height;
        SDL_Rect within;
        const bool cut = inside && !(SDL_IntersectRect(&at, &output.clip, &within) &&
                                     SDL_RectEquals(&within, &at));
        if (cut) {
            if (!clipAsSdlDoes(bounds, output.clip, from, at)) {
                return true;
            }
            SDL_Texture* drawn = scratch(picture, from, at.w, at.h, modulation);
            if (drawn == nullptr) {
                return false;
            }
            draw(drawn, plain, at, tint, alpha);
            return true;
        }
    } else {
        SDL_Rect lands;
        if (!SDL_IntersectRect(&at, &output.clip, &lands)) {
            return true;
        }
    }
    SDL_Texture* drawn = kept(texture, picture, from, at.w, at.h, flip, modulation);
    if (drawn == nullptr) {
        return false;
    }
    draw(drawn, plain, at, tint, alpha);
    return true;
}

std::uint32_t TextureCopier::formatOf(const SDL_Surface* picture, const SDL_Rect& part, int width,
                                      int height, int flip) {
    const bool mirroredAsItIs = width == part.w && height == part.h && part.x == 0 && part.y == 0 &&
                                part.w == picture->w && part.h == picture->h &&
                                picture->format->Amask != 0;
    if (flip == SDL_FLIP_NONE || mirroredAsItIs) {
        return picture->format->format;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool TextureCopier::make(SDL_Surface* picture, const SDL_Rect& part, int width, int height,
                         int flip, SDL_Surface* into) {
    const SDL_Rect corner{0, 0, width, height};
    const bool unscaled = width == part.w && height == part.h;
    if (flip != SDL_FLIP_NONE && unscaled) {
        // SDL mirrors the picture, or the part it copied into ARGB8888 first.
        mirror(picture, part, into, flip);
        return true;
    }
    // Flipped, SDL stretches into ARGB8888 from a stretch in the picture's own format.
    SDL_Surface* stretched = flip == SDL_FLIP_NONE ? into : workspace(picture, width, height);
    if (stretched == nullptr || SDL_SoftStretchLinear(picture, &part, stretched, &corner) != 0) {
        warnOnce("cannot stretch a picture");
        return false;
    }
    if (stretched != into) {
        mirror(stretched, corner, into, flip);
    }
    return true;
}

SDL_Texture* TextureCopier::kept(Texture& texture, SDL_Surface* picture, const SDL_Rect& part,
                                 int width, int height, int flip, int modulation) {
    const Key key{texture.identity(), texture.pixelsVersion(), part, width, height, flip,
                  modulation};
    auto found = kept_.find(key);
    if (found != kept_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->first.picture == key.picture && it->first.version != key.version) {
            SDL_DestroyTexture(it->second.texture);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    // Made straight into the texture's own pixels.
    const std::uint32_t format = formatOf(picture, part, width, height, flip);
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (copy == nullptr || SDL_LockTexture(copy, nullptr, &pixels, &pitch) != 0) {
        if (copy != nullptr) {
            SDL_DestroyTexture(copy);
        }
        warnOnce("cannot make a texture for a copy");
        return nullptr;
    }
    SDL_Surface* into =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format);
    const bool made = into != nullptr && make(picture, part, width, height, flip, into);
    SDL_FreeSurface(into);
    SDL_UnlockTexture(copy);
    if (!made) {
        SDL_DestroyTexture(copy);
        warnOnce("cannot make a copy");
        return nullptr;
    }
    kept_.emplace(key, Kept{copy, frame_});
    return copy;
}

SDL_Texture* TextureCopier::scratch(SDL_Surface* picture, const SDL_Rect& part, int width,
                                    int height, int modulation) {
    const std::uint32_t format = picture->format->format;
    Scratch* scratch = nullptr;
    for (Scratch& candidate : scratches_) {
        if (candidate.format == format && candidate.modulation == modulation) {
            scratch = &candidate;
        }
    }
    if (scratch == nullptr) {
        scratches_.push_back(Scratch{format, modulation});
        scratch = &scratches_.back();
    }
    if (scratch->texture == nullptr || scratch->width < width || scratch->height < height) {
        // Grown to the largest copy yet, so that it seldom grows again.
        const int w = std::max(width, scratch->width);
        const int h = std::max(height, scratch->height);
        if (scratch->texture != nullptr) {
            SDL_DestroyTexture(scratch->texture);
        }
        scratch->texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        scratch->width = scratch->texture != nullptr ? w : 0;
        scratch->height = scratch->texture != nullptr ? h : 0;
        if (scratch->texture == nullptr) {
            warnOnce("cannot make a scratch texture");
            return nullptr;
        }
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scratch->texture, nullptr, &pixels, &pitch) != 0) {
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
    }
    const bool made = scratch->pixels != nullptr &&
                      make(picture, part, width, height, SDL_FLIP_NONE, scratch->pixels);
    SDL_UnlockTexture(scratch->texture);
    return made ? scratch->texture : nullptr;
}

SDL_Surface* TextureCopier::workspace(const SDL_Surface* picture, int width, int height) {
    const std::uint32_t format = picture->format->format;
    Workspace* workspace = nullptr;
    for (Workspace& candidate : workspaces_) {
        if (candidate.format == format) {
            workspace = &candidate;
        }
    }
    if (workspace == nullptr) {
        workspaces_.push_back(Workspace{format});
        workspace = &workspaces_.back();
    }
    SDL_Surface*& surface = workspace->surface;
    if (surface == nullptr || surface->w < width || surface->h < height) {
        const int w = std::max(width, surface != nullptr ? surface->w : 0);
        const int h = std::max(height, surface != nullptr ? surface->h : 0);
        SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    }
    return surface;
}

void TextureCopier::draw(SDL_Texture* source, SDL_Texture* like, const SDL_Rect& at, Color3 tint,
                         std::uint8_t alpha) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(like, &blend);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(source, alpha);
    const SDL_Rect corner{0, 0, at.w, at.h};
    const SDL_FRect where{static_cast<float>(at.x), static_cast<float>(at.y),
                          static_cast<float>(at.w), static_cast<float>(at.h)};
    SDL_RenderCopyExF(renderer_, source, &corner, &where, 0, nullptr, SDL_FLIP_NONE);
}

} // namespace engine
