// The window benchmarks' baseline: a bare SDL program that does what the game must do before
// its first frame shows (open the same window with the same renderer, load the same pictures,
// draw them once) and nothing else. It prints "first frame shown" on standard error when the
// frame is presented, then quits. With COOPDASH_FRAME_TIMES=FILE it goes on drawing the same
// pictures, paced to 60 frames a second as the game's window is, for 2.5 s (or the seconds in
// COOPDASH_LOOP_SECONDS), and writes each frame's interval to FILE as the game does: the floor
// of the game's frame intervals.
// With DRAW_LIST, a draw list file that the bench wrote (one SDL call a line, its format in
// bench/floors/DrawListFile.h), it loads that list's pictures instead (IMG_Load and
// SDL_CreateTextureFromSurface, from under ASSETS_DIR or beside the list) and every frame
// replays the list's calls, each place, size and clip times SCALE as the game's window maps
// points to pixels: the floor of the game's frames in play. A list that is missing, damaged or
// not drawn for the 272 x 480 screen, or a picture of it that does not load: a message, exit 1.
//   bare_window ASSETS_DIR [SCALE [DRAW_LIST]]
#define SDL_MAIN_HANDLED
#include "floors/DrawListFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
// The phone's screen in points, which the window shows at SCALE pixels a point.
constexpr int kScreenWidth = 272;
constexpr int kScreenHeight = 480;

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
        SDL_Rect to{(kScreenWidth * scale - w * scale) / 2, (kScreenHeight * scale - h * scale) / 2,
                    w * scale, h * scale};
        SDL_RenderCopy(renderer, textures[i], nullptr, &to);
    }
}

// What every frame draws: the start-up pictures centred, or a draw list's calls.
struct Frame {
    std::vector<SDL_Texture*> textures; // owned; a start-up picture that did not load: null
    int scale = 2;
    bool replaying = false;
    floors::DrawList calls; // replaying: in the window's pixels
};

void draw(SDL_Renderer* renderer, const Frame& frame) {
    if (frame.replaying) {
        floors::replay(renderer, frame.calls);
    } else {
        drawAll(renderer, frame.textures.data(), frame.textures.size(), frame.scale);
    }
}

// The frames after the first, paced as the game's window paces them, with every present noted.
void loop(SDL_Renderer* renderer, const Frame& frame, Uint64 opened, const char* path) {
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
        draw(renderer, frame);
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

// The draw list file at path, drawn for the phone's screen; false after saying why.
bool readList(const char* path, floors::DrawListFile& list) {
    std::ifstream in(path);
    std::string error;
    if (!in) {
        error = "cannot open it";
    } else if (floors::DrawListFile::read(in, list, error) &&
               (list.width != kScreenWidth || list.height != kScreenHeight)) {
        error = "drawn for " + std::to_string(list.width) + " x " + std::to_string(list.height) +
                " pixels, not for the " + std::to_string(kScreenWidth) + " x " +
                std::to_string(kScreenHeight) + " screen";
    }
    if (!error.empty()) {
        std::fprintf(stderr, "bare_window: draw list %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// The folder that holds the file at path.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR [SCALE [DRAW_LIST]]\n", argv[0]);
        return 2;
    }
    std::string assets = argv[1];
    int scale = argc > 2 ? std::atoi(argv[2]) : 2;
    if (scale < 1) {
        std::fprintf(stderr, "bare_window: SCALE '%s' is not a whole number, 1 or more\n", argv[2]);
        return 2;
    }
    const char* listPath = argc > 3 ? argv[3] : nullptr;
    floors::DrawListFile list;
    if (listPath != nullptr && !readList(listPath, list)) {
        return 1;
    }
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    const Uint64 opened = SDL_GetPerformanceCounter();
    SDL_Window* window = SDL_CreateWindow(
        "Coopdash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
        kScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    Frame frame;
    frame.scale = scale;
    int status = 0;
    if (listPath != nullptr) {
        std::string error;
        if (list.load(renderer, assets, folderOf(listPath), frame.textures, error)) {
            frame.calls = floors::scaled(list.bind(frame.textures), scale);
            frame.replaying = true;
        } else {
            std::fprintf(stderr, "bare_window: draw list %s: %s\n", listPath, error.c_str());
            status = 1;
        }
    } else {
        for (const char* picture : kPictures) {
            SDL_Texture* texture = IMG_LoadTexture(renderer, (assets + "/" + picture).c_str());
            if (texture == nullptr) {
                std::fprintf(stderr, "bare_window: %s: %s\n", picture, IMG_GetError());
            }
            frame.textures.push_back(texture);
        }
    }
    if (status == 0) {
        draw(renderer, frame);
        SDL_RenderPresent(renderer);
        std::fprintf(stderr, "bare_window: first frame shown\n");
        if (const char* path = std::getenv("COOPDASH_FRAME_TIMES");
            path != nullptr && *path != '\0') {
            loop(renderer, frame, opened, path);
        }
    }
    for (SDL_Texture* texture : frame.textures) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return status;
}
