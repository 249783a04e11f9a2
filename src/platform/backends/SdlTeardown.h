#pragma once

// The one order in which the SDL backends (the window's and the browser's) close down.

#include "platform/Renderer.h"
#include "platform/backends/DesktopControls.h"

#include <SDL.h>
#include <memory>

namespace engine {

// The engine first (scenes, actions, audio: they may still reach the renderer and the
// controls), then the renderer and the controls, the SDL renderer, the window, and last the
// SDL subsystems the backend started. Either pointer may be null.
void tearDownSdlBackend(std::unique_ptr<Renderer>& renderer,
                        std::unique_ptr<DesktopControls>& controls, SDL_Renderer* sdlRenderer,
                        SDL_Window* window, Uint32 subsystems);

} // namespace engine
