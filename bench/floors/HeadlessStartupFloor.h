// The least a headless start-up can cost: bare SDL loading and drawing the same pictures.

#pragma once

#include <SDL.h>
#include <string>
#include <vector>

namespace floors {

// What a headless start-up must do before its first frame is presented: a screen of this many
// pixels, and these picture files (full paths) loaded and drawn.
struct StartupWork {
    int width = 0;
    int height = 0;
    std::vector<std::string> pictures;
};

// The least that start-up can cost: a software renderer on a surface, every picture loaded
// into a texture and copied once at its own size, the frame presented. Destruction frees it
// all again.
class BareHeadlessStart {
public:
    explicit BareHeadlessStart(const StartupWork& work);
    ~BareHeadlessStart();
    BareHeadlessStart(const BareHeadlessStart&) = delete;
    BareHeadlessStart& operator=(const BareHeadlessStart&) = delete;

    // False when SDL refused a step (a picture that does not load is one); error() says which.
    bool presented() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    SDL_Surface* screen_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Texture*> textures_;
    std::string error_;
};

} // namespace floors
