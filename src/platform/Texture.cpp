// Textures on SDL: uploads per renderer, their pixels for the software renderer, and render
// targets.

#include "platform/Texture.h"

#include "platform/Log.h"

#include <SDL.h>
#include <cstdint>
#include <unordered_set>

namespace engine {

namespace {
// Every texture alive, so that a renderer's end can reach what was uploaded to it.
std::unordered_set<Texture*>& liveTextures() {
    // Built on the first call, so a texture constructed during static initialisation still finds
    // the set ready.
    static std::unordered_set<Texture*> textures;
    return textures;
}

std::uint64_t nextIdentity() {
    // Numbers start at 1 and are not reused, as an address could be: a copy kept for a destroyed
    // texture cannot match a new one.
    static std::uint64_t identity = 0;
    return ++identity;
}
} // namespace

Texture::Texture() : identity_(nextIdentity()) {
    liveTextures().insert(this);
}

// Must run before SDL_DestroyRenderer, which frees the renderer's textures itself and would leave
// texture_ dangling here. The decoded surface_ stays, and on() uploads from it again.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : liveTextures()) {
        if (texture->texture_ != nullptr && texture->owner_ == renderer) {
            texture->dropDerived();
            SDL_DestroyTexture(texture->texture_);
            texture->texture_ = nullptr;
            texture->owner_ = nullptr;
        }
    }
}

// The surface must not be null: its size is read at once. The destructor frees it.
Texture* Texture::fromSurface(SDL_Surface* surface, const std::string& source) {
    auto* texture = createObject<Texture>();
    texture->surface_ = surface;
    texture->pixelWidth_ = surface->w;
    texture->pixelHeight_ = surface->h;
    texture->size_ = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    texture->source_ = source;
    return texture;
}

// Returns an object even when there is no renderer, a side is not positive or SDL fails; on() then
// gives null for it.
Texture* Texture::renderTarget(SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                               Size points) {
    auto* texture = createObject<Texture>();
    texture->pixelWidth_ = pixelWidth;
    texture->pixelHeight_ = pixelHeight;
    texture->size_ = points;
    texture->source_ = "render-target";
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
    // Leaves the set first, so forgetRenderer() cannot reach a destroyed texture.
    liveTextures().erase(this);
    dropDerived();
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
    // A render target has no surface to upload from, so it exists on its own renderer alone. A
    // failed upload is not tried again, which also keeps the warning from repeating at every draw.
    if (surface_ == nullptr || uploadFailed_) {
        return nullptr;
    }
    // Still uploaded to another renderer: one upload is held at a time, so drawing on two
    // renderers in turn uploads at each switch.
    if (texture_ != nullptr) {
        dropDerived();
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

void Texture::dropDerived() {
    SDL_FreeSurface(converted_);
    converted_ = nullptr;
    // The next upload may have another pixel format, so conversion gets a fresh try.
    convertFailed_ = false;
    SDL_FreeSurface(drawn_);
    drawn_ = nullptr;
}

void Texture::keepDrawnPixels(SDL_Renderer* renderer) {
    std::uint32_t format = 0;
    // Only a render target living on this renderer passes; the query comes last and fills in the
    // format to read back in.
    if (surface_ != nullptr || texture_ == nullptr || owner_ != renderer ||
        SDL_QueryTexture(texture_, &format, nullptr, nullptr, nullptr) != 0) {
        return;
    }
    if (drawn_ == nullptr) {
        drawn_ = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, format);
    }
    if (drawn_ == nullptr ||
        SDL_RenderReadPixels(renderer, nullptr, format, drawn_->pixels, drawn_->pitch) != 0) {
        Log::warn(std::string("cannot read back a render target: ") + SDL_GetError() +
                  "; SDL flips it itself");
        // Dropped on failure, so that pixelsOn() returns null rather than the previous drawing.
        SDL_FreeSurface(drawn_);
        drawn_ = nullptr;
    }
    // Counted even when the read failed, since the target was redrawn anyway: a copy TextureCopier
    // kept under version 3 no longer matches once this is 4.
    ++version_;
}

SDL_Surface* Texture::pixelsOn(SDL_Renderer* renderer) {
    // Called first because the upload decides the format the pixels must match.
    SDL_Texture* plain = on(renderer);
    if (plain != nullptr && surface_ == nullptr) {
        return drawn_;
    }
    std::uint32_t format = 0;
    if (plain == nullptr || SDL_QueryTexture(plain, &format, nullptr, nullptr, nullptr) != 0) {
        return nullptr;
    }
    // SDL uploads a picture of the texture's format as it is, unless a colour key must become
    // alpha.
    if (surface_->format->format == format && !SDL_HasColorKey(surface_)) {
        return surface_;
    }
    // Tried once per upload: the result is kept until dropDerived(), and a failure is remembered
    // so that it is not logged at every draw.
    if (converted_ == nullptr && !convertFailed_) {
        converted_ = SDL_ConvertSurfaceFormat(surface_, format, 0);
        if (converted_ == nullptr) {
            convertFailed_ = true;
            Log::warn("cannot convert picture " + source_ + " to " +
                      SDL_GetPixelFormatName(format) + ": " + SDL_GetError() +
                      "; SDL stretches it itself");
        }
    }
    return converted_;
}

} // namespace engine
