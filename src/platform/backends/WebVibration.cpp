// Vibration pulses handed to navigator.vibrate through Emscripten's JavaScript bridge.

#include "platform/backends/WebVibration.h"

#include <emscripten.h>

namespace engine {

namespace {
// clang-format off
// A browser may refuse (before the page's first touch, or when the user turned it off):
// vibrate then returns false, and nothing more is owed.
EM_JS(void, vibrateFor, (int milliseconds), {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") {
        navigator.vibrate(milliseconds);
    }
});
// clang-format on
} // namespace

void WebVibration::pulse(int milliseconds) {
    vibrateFor(milliseconds);
}

} // namespace engine
