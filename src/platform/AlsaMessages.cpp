#include "platform/AlsaMessages.h"

#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// ALSA's error handler, as its header declares it (the header itself is not needed to build).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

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

} // namespace

void routeAlsaMessagesToLog() {
    static bool routed = false;
    if (routed) {
        return;
    }
    routed = true;
    // The very library SDL loads by this name: the handler set here is the one it prints
    // through. It stays loaded for the process, so the handler does too.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) {
        set(&toLog);
    }
}

#else

void routeAlsaMessagesToLog() {}

#endif

} // namespace engine
