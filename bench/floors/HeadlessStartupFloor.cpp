// The bare start-up on SDL's software renderer on a surface, with SDL_image loading.

#include "floors/HeadlessStartupFloor.h"

#include <SDL_image.h>

namespace floors {

BareHeadlessStart::BareHeadlessStart(const StartupWork& work) {
    IMG_Init(IMG_INIT_PNG);
    screen_ =
        SDL_CreateRGBSurfaceWithFormat(0, work.width, work.height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = screen_ != nullptr ? SDL_CreateSoftwareRenderer(screen_) : nullptr;
    if (renderer_ == nullptr) {
        error_ = SDL_GetError();
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const std::string& path : work.pictures) {
        SDL_Texture* texture = IMG_LoadTexture(renderer_, path.c_str());
        if (texture == nullptr) {
            error_ = path + ": " + IMG_GetError();
            return;
        }
        textures_.push_back(texture);
        // At its own size, centred: as many pixels as a sprite of it.
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_Rect to{(work.width - w) / 2, (work.height - h) / 2, w, h};
        SDL_RenderCopy(renderer_, texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer_);
}

BareHeadlessStart::~BareHeadlessStart() {
    for (SDL_Texture* texture : textures_) {
        SDL_DestroyTexture(texture);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (screen_ != nullptr) {
        SDL_FreeSurface(screen_);
    }
}

} // namespace floors
