// Following pictures from their files (or from memory) to the textures made of them.

#include "PictureSources.h"

namespace bench {

PictureSources::~PictureSources() {
    // The copies in made_ belong to this object; the textures that are their keys do not, and are
    // left alone.
    for (auto& [texture, surface] : made_) {
        SDL_FreeSurface(surface);
    }
}

const std::string* PictureSources::fileOf(SDL_Texture* texture) const {
    auto found = textureFiles_.find(texture);
    return found == textureFiles_.end() ? nullptr : &found->second;
}

SDL_Surface* PictureSources::madeOf(SDL_Texture* texture) const {
    auto found = made_.find(texture);
    return found == made_.end() ? nullptr : found->second;
}

void PictureSources::loaded(SDL_Surface* surface, const char* file) {
    if (surface != nullptr && file != nullptr) {
        surfaceFiles_[surface] = file;
    }
}

// SDL may give a later surface the same address. With the entry left in place, pixels made in
// memory there would be taken for the old file's picture.
void PictureSources::freed(SDL_Surface* surface) {
    surfaceFiles_.erase(surface);
}

void PictureSources::forget(SDL_Texture* texture) {
    textureFiles_.erase(texture);
    auto found = made_.find(texture);
    if (found != made_.end()) {
        SDL_FreeSurface(found->second);
        made_.erase(found);
    }
}

void PictureSources::uploaded(SDL_Texture* texture, SDL_Surface* from) {
    if (texture == nullptr) {
        return;
    }
    // A texture's address may be one that an earlier, destroyed texture had.
    forget(texture);
    // A surface still listed here was decoded from a file, so its name is enough. Other pixels are
    // copied, because the caller may free or change the surface after the upload. If the copy
    // fails, the texture has neither origin.
    auto file = surfaceFiles_.find(from);
    if (file != surfaceFiles_.end()) {
        textureFiles_[texture] = file->second;
    } else if (SDL_Surface* copy = SDL_DuplicateSurface(from)) {
        made_[texture] = copy;
    }
}

// The new texture may have a destroyed one's address, so that one's origin must go.
void PictureSources::madeBlank(SDL_Texture* texture) {
    forget(texture);
}

} // namespace bench
