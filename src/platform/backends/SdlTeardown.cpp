// The shared close-down of the window and browser backends.

#include "platform/backends/SdlTeardown.h"

#include "platform/Engine.h"

namespace engine {

// Empties the caller's two owning pointers through references, so both objects die while the SDL
// renderer and window still exist, not later with the caller's members.
void tearDownSdlBackend(std::unique_ptr<Renderer>& renderer,
                        std::unique_ptr<DesktopControls>& controls, SDL_Renderer* sdlRenderer,
                        SDL_Window* window, Uint32 subsystems) {
    Engine::instance().reset();
    renderer.reset();
    controls.reset();
    if (sdlRenderer != nullptr) {
        SDL_DestroyRenderer(sdlRenderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    // SDL counts starts per subsystem, so pass exactly the flags given to SDL_InitSubSystem.
    SDL_QuitSubSystem(subsystems);
}

} // namespace engine
