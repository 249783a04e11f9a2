// The window-ready file: the X11 id from SDL's window-manager info, written and renamed.

#include "platform/backends/WindowReadyNote.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace engine {

// Does nothing unless the variable names a path; otherwise it builds the whole text, writes it to
// a temporary file named after the process id, and renames that to the path. Without an X11 id the
// text is just the first-frame line.
void noteWindowReady(SDL_Window* window) {
    const char* path = std::getenv("COOPDASH_WINDOW_READY");
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::string text;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        text += "window " + std::to_string(static_cast<unsigned long>(info.info.x11.window)) + "\n";
    }
#else
    (void)window;
#endif
    text += "first-frame\n";
    const std::string temporary = std::string(path) + ".tmp-" + std::to_string(::getpid());
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    bool written = out != nullptr && std::fputs(text.c_str(), out) >= 0;
    // The close comes before the test of written, so the file is closed even after a failed write.
    // Its result counts too: buffered text may fail only here.
    written = out != nullptr && std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        Log::warn(std::string("cannot write the window-ready file ") + path);
    }
}

} // namespace engine
