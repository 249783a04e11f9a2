// Where each texture the engine uploads came from: a picture file, or pixels made in memory.

#pragma once

#include <SDL.h>
#include <string>
#include <unordered_map>

namespace bench {

// Where each texture the engine made while it was installed (recordPictureSources) came from:
// the picture file that IMG_Load decoded its pixels from, or, for pixels the engine made in
// memory, a copy of them. A texture made without pixels (a render target) has neither.
class PictureSources {
public:
    PictureSources() = default;
    ~PictureSources();
    PictureSources(const PictureSources&) = delete;
    PictureSources& operator=(const PictureSources&) = delete;

    // The file as given to IMG_Load, or null.
    const std::string* fileOf(SDL_Texture* texture) const;
    // The copy of the pixels made in memory, or null; kept until this is destroyed.
    SDL_Surface* madeOf(SDL_Texture* texture) const;

    // What the link hooks see.
    void loaded(SDL_Surface* surface, const char* file);
    void freed(SDL_Surface* surface);
    void uploaded(SDL_Texture* texture, SDL_Surface* from);
    void madeBlank(SDL_Texture* texture);

private:
    void forget(SDL_Texture* texture);
    std::unordered_map<SDL_Surface*, std::string> surfaceFiles_; // decoded and not yet freed
    std::unordered_map<SDL_Texture*, std::string> textureFiles_;
    std::unordered_map<SDL_Texture*, SDL_Surface*> made_; // owned copies
};

} // namespace bench
