// ALSA's message routing and device probe, on the library loaded at run time (dlopen); no-ops
// off Linux and in the browser.

#include "platform/AlsaLibrary.h"

#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine::alsa {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// ALSA's calls, as its header declares them (the header itself is not needed to build).
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);
using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
using PcmClose = int (*)(void* pcm);
constexpr int kPlayback = 0;    // SND_PCM_STREAM_PLAYBACK
constexpr int kNonBlocking = 1; // SND_PCM_NONBLOCK

__attribute__((format(printf, 5, 6))) void toLog(const char* file, int line, const char* function,
                                                 int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string where = std::string(file != nullptr ? file : "?") + ":" + std::to_string(line) +
                        " " + (function != nullptr ? function : "?");
    Log::debug("audio", "ALSA " + where + ": " + text +
                            (error != 0 ? " (error " + std::to_string(error) + ")" : ""));
}

// The very library SDL loads by this name, so what is set here is what SDL's driver uses. It
// stays loaded for the process; null where there is none.
void* library() {
    static void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    return alsa;
}

template <class F> F function(const char* name) {
    return library() != nullptr ? reinterpret_cast<F>(::dlsym(library(), name)) : nullptr;
}

} // namespace

void routeMessagesToLog() {
    static bool routed = false;
    if (routed) {
        return;
    }
    routed = true;
    if (auto set = function<SetErrorHandler>("snd_lib_error_set_handler")) {
        set(&toLog);
    }
}

bool playbackDeviceOpens() {
    auto open = function<PcmOpen>("snd_pcm_open");
    auto close = function<PcmClose>("snd_pcm_close");
    if (open == nullptr || close == nullptr) {
        return true; // nothing to ask: SDL finds out for itself
    }
    const char* device = std::getenv("AUDIODEV");
    void* pcm = nullptr;
    if (open(&pcm, device != nullptr ? device : "default", kPlayback, kNonBlocking) != 0) {
        return false;
    }
    close(pcm);
    return true;
}

#else

void routeMessagesToLog() {}
bool playbackDeviceOpens() {
    return true;
}

#endif

} // namespace engine::alsa
