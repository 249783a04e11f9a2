// Loading pictures with SDL_image into the cache.

#include "platform/TextureCache.h"

#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

// Finds pictures by name, decoding each on its first request and holding one reference to every
// loaded texture until clear() or destruction releases it.
TextureCache::~TextureCache() {
    clear();
}

Texture* TextureCache::get(const std::string& name) {
    auto found = textures_.find(name);
    if (found != textures_.end()) {
        return found->second;
    }
    // Nothing is stored when the file is not ready, so a later get() asks again.
    if (!Engine::instance().fileArrival().readyToLoad(name, "picture")) {
        return nullptr;
    }
    ++decodes_;
    lastDecoded_ = name;
    Texture* texture = nullptr;
    SDL_Surface* surface = IMG_Load(Assets::resolve(name).c_str());
    if (surface == nullptr) {
        Log::warn("cannot load picture " + name + ": " + IMG_GetError() + "; it is left out");
    } else {
        texture = Texture::fromSurface(surface, name);
        texture->retain();
    }
    // A failure is stored as null too, so until clear() it is neither decoded nor logged again.
    textures_[name] = texture;
    return texture;
}

void TextureCache::clear() {
    for (auto& [name, texture] : textures_) {
        if (texture != nullptr) {
            texture->release();
        }
    }
    textures_.clear();
}

} // namespace engine
