// The start-up benchmark's baseline: a bare SDL program that does what the game must do before
// its first frame shows (open the same window with the same renderer, load the same pictures,
// draw them once) and nothing else. It prints "first frame shown" on standard error when the
// frame is presented, then quits. With COOPDASH_FRAME_TIMES=FILE it goes on drawing the same
// pictures, paced to 60 frames a second as the game's window is, for 2.5 s (or the seconds in
// COOPDASH_LOOP_SECONDS), and writes each frame's interval to FILE as the game does: the floor
// of the game's frame intervals.
//   bare_window ASSETS_DIR [SCALE]
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {
// What the window and its welcome screen load before the first frame.
constexpr const char* kIcon = "icon/coopdash-256.png";
constexpr const char* kPictures[] = {"image/00.png",     "image/earth.png", "image/coopdash.png",
                                     "image/button.png", "image/sound.png", "image/sound2.png"};
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kDefaultLoopSeconds = 2.5;

// Draws the pictures at the window's scale, centred: as many pixels as the game draws.
void drawAll(SDL_Renderer* renderer, SDL_Texture* const* textures, std::size_t count, int scale) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (std::size_t i = 0; i < count; ++i) {
        if (textures[i] == nullptr) {
            continue;
        }
        int w = 0;
        int h = 0;
        SDL_QueryTexture(textures[i], nullptr, nullptr, &w, &h);
        SDL_Rect to{(272 * scale - w * scale) / 2, (480 * scale - h * scale) / 2, w * scale,
                    h * scale};
        SDL_RenderCopy(renderer, textures[i], nullptr, &to);
    }
}

// The frames after the first, paced as the game's window paces them, with every present noted.
void loop(SDL_Renderer* renderer, SDL_Texture* const* textures, std::size_t count, int scale,
          Uint64 opened, const char* path) {
    const char* seconds = std::getenv("COOPDASH_LOOP_SECONDS");
    const double loopSeconds =
        seconds != nullptr && std::atof(seconds) > 0 ? std::atof(seconds) : kDefaultLoopSeconds;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::vector<Uint64> presents;
    // Room for every frame at once, so that the loop allocates nothing of its own per frame.
    presents.reserve(static_cast<std::size_t>(loopSeconds * 120) + 16);
    presents.push_back(SDL_GetPerformanceCounter());
    Uint64 last = presents.back();
    double pending = 0;
    while (static_cast<double>(presents.back() - presents.front()) / frequency < loopSeconds) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        Uint64 now = SDL_GetPerformanceCounter();
        pending += static_cast<double>(now - last) / frequency;
        last = now;
        if (pending < kFrameSeconds) {
            double left = kFrameSeconds - pending;
            SDL_Delay(left > 0.002 ? static_cast<Uint32>(left * 1000) - 1 : 1);
            continue;
        }
        while (pending >= kFrameSeconds) {
            pending -= kFrameSeconds;
        }
        drawAll(renderer, textures, count, scale);
        SDL_RenderPresent(renderer);
        presents.push_back(SDL_GetPerformanceCounter());
    }
    if (std::FILE* out = std::fopen(path, "w")) {
        Uint64 before = opened;
        for (Uint64 time : presents) {
            std::fprintf(out, "%.3f\n", static_cast<double>(time - before) * 1000 / frequency);
            before = time;
        }
        std::fclose(out);
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR [SCALE]\n", argv[0]);
        return 2;
    }
    std::string assets = argv[1];
    int scale = argc > 2 ? std::atoi(argv[2]) : 2;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    const Uint64 opened = SDL_GetPerformanceCounter();
    SDL_Window* window =
        SDL_CreateWindow("Coopdash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 272 * scale,
                         480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    if (SDL_Surface* icon = IMG_Load((assets + "/" + kIcon).c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* textures[std::size(kPictures)] = {};
    for (std::size_t i = 0; i < std::size(kPictures); ++i) {
        textures[i] = IMG_LoadTexture(renderer, (assets + "/" + kPictures[i]).c_str());
        if (textures[i] == nullptr) {
            std::fprintf(stderr, "bare_window: %s: %s\n", kPictures[i], IMG_GetError());
        }
    }
    drawAll(renderer, textures, std::size(textures), scale);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "bare_window: first frame shown\n");
    if (const char* path = std::getenv("COOPDASH_FRAME_TIMES"); path != nullptr && *path != '\0') {
        loop(renderer, textures, std::size(textures), scale, opened, path);
    }
    for (SDL_Texture* texture : textures) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
