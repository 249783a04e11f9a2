// Textures on SDL: uploads per renderer, whole-number upscales for the software renderer,
// and render targets.

#include "platform/Texture.h"

#include "platform/Log.h"

#include <SDL.h>
#include <unordered_set>

namespace engine {

namespace {
// Every texture alive, so that a renderer's end can reach what was uploaded to it.
std::unordered_set<Texture*>& liveTextures() {
    // Built on first use, so it exists before the first texture registers. The pointers hold no
    // references: the constructor adds them and the destructor takes them out.
    static std::unordered_set<Texture*> textures;
    return textures;
}
} // namespace

Texture::Texture() {
    liveTextures().insert(this);
}

// Must run while renderer still exists, because SDL frees a renderer's textures along with it and
// the pointers here would dangle. Surfaces are kept, which is what lets on() upload again.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : liveTextures()) {
        if (texture->texture_ != nullptr && texture->owner_ == renderer) {
            texture->dropScaled();
            SDL_DestroyTexture(texture->texture_);
            texture->texture_ = nullptr;
            texture->owner_ = nullptr;
        }
    }
}

// Needs a non-null surface. Nothing is uploaded here, so no renderer is required yet.
Texture* Texture::fromSurface(SDL_Surface* surface, const std::string& source) {
    auto* texture = createObject<Texture>();
    texture->surface_ = surface;
    texture->pixelWidth_ = surface->w;
    texture->pixelHeight_ = surface->h;
    texture->size_ = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    texture->source_ = source;
    return texture;
}

Texture* Texture::renderTarget(SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                               Size points) {
    auto* texture = createObject<Texture>();
    texture->pixelWidth_ = pixelWidth;
    texture->pixelHeight_ = pixelHeight;
    texture->size_ = points;
    texture->source_ = "render-target";
    // On a missing renderer, an empty size or a failed creation the object is still returned with
    // its sizes set, but on() then gives null, as there is no surface to upload from.
    if (renderer != nullptr && pixelWidth > 0 && pixelHeight > 0) {
        texture->texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, pixelWidth, pixelHeight);
        if (texture->texture_ == nullptr) {
            Log::warn(std::string("cannot create a render target: ") + SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(texture->texture_, SDL_BLENDMODE_BLEND);
            texture->owner_ = renderer;
        }
    }
    return texture;
}

Texture::~Texture() {
    // Leaves the registry first, so forgetRenderer() cannot reach a texture that is being
    // destroyed.
    liveTextures().erase(this);
    dropScaled();
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

SDL_Texture* Texture::on(SDL_Renderer* renderer) {
    if (texture_ != nullptr && owner_ == renderer) {
        return texture_;
    }
    // A render target asked for on another renderer ends here too, keeping its own texture. A
    // failed upload is not tried again, so its warning is logged once.
    if (surface_ == nullptr || uploadFailed_) {
        return nullptr;
    }
    // A picture lives on one renderer at a time: moving to another drops the old upload and its
    // scaled copy, and drawing alternately on two would upload each time.
    if (texture_ != nullptr) {
        dropScaled();
        SDL_DestroyTexture(texture_);
    }
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    owner_ = renderer;
    if (texture_ == nullptr) {
        uploadFailed_ = true;
        Log::warn("cannot upload picture " + source_ + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

// Also forgets a failed scaling, so the next scaledOn() tries again.
void Texture::dropScaled() {
    if (scaled_ != nullptr) {
        SDL_DestroyTexture(scaled_);
        scaled_ = nullptr;
    }
    scaledBy_ = 0;
    scaleFailed_ = false;
}

SDL_Texture* Texture::scaledOn(SDL_Renderer* renderer, int scale) {
    SDL_Texture* plain = on(renderer);
    if (plain == nullptr || surface_ == nullptr) {
        return nullptr;
    }
    // scaledBy_ holds the outcome of the last attempt: 3 for a ready copy at three times, -3 with
    // scaleFailed_ for a failure at three times, 0 for none. After -3, asking for 3 returns null
    // at once, while asking for 2 tries afresh.
    if (scaledBy_ == scale) {
        return scaled_;
    }
    if (scaleFailed_ && scaledBy_ == -scale) {
        return nullptr;
    }
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    // Pictures that scale by nearest pixel get no copy. This is not recorded as a failure, so a
    // later change to linear still gets one.
    if (SDL_GetTextureScaleMode(plain, &mode) != 0 || mode != SDL_ScaleModeLinear) {
        return nullptr;
    }
    dropScaled();
    // SDL_SoftStretchLinear needs both surfaces in the same 32-bit format, hence the conversion.
    SDL_Surface* source = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* large =
        source == nullptr ? nullptr
                          : SDL_CreateRGBSurfaceWithFormat(0, source->w * scale, source->h * scale,
                                                           32, SDL_PIXELFORMAT_ARGB8888);
    bool stretched =
        large != nullptr && SDL_SoftStretchLinear(source, nullptr, large, nullptr) == 0;
    if (stretched) {
        scaled_ = SDL_CreateTextureFromSurface(renderer, large);
    }
    SDL_FreeSurface(large);
    SDL_FreeSurface(source);
    // dropScaled() left scaled_ null, so this one test catches a failed conversion, allocation,
    // stretch or upload.
    if (scaled_ == nullptr) {
        scaleFailed_ = true;
        scaledBy_ = -scale;
        return nullptr;
    }
    SDL_SetTextureBlendMode(scaled_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledBy_ = scale;
    return scaled_;
}

} // namespace engine
