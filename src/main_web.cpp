// The game in a browser page (the web build: make web).
#define SDL_MAIN_HANDLED
#include "app/GameApplication.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/backends/WebBackend.h"

#include <SDL.h>
#include <memory>

int main() {
    SDL_SetMainReady();
    // Packed into the site's data file at this path.
    engine::Assets::setRoot("/assets");
    if (SDL_Init(0) != 0) {
        engine::Log::error(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    std::string error;
    // Lives as long as the page: the page's animation frames run the game after main returns.
    static std::unique_ptr<engine::WebBackend> backend =
        engine::WebBackend::open("Coopdash", {}, error);
    if (backend == nullptr) {
        engine::Log::error("coopdash: " + error);
        return 1;
    }
    backend->start([] { coopdash::nativeStart(nullptr, nullptr); });
    return 0;
}
