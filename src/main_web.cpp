// The game in a browser page (the web build: make web).
#define SDL_MAIN_HANDLED
#include "app/GameApplication.h"
#include "driver/SessionRecorder.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/backends/WebBackend.h"

#include <SDL.h>
#include <ctime>
#include <emscripten.h>
#include <memory>

namespace {

// Where a recorded session is written, in the page's memory until the page hands it over.
constexpr const char* kRecordingPath = "/tmp/coopdash-session.scenario";

std::unique_ptr<coopdash::SessionRecorder> recorder;

// clang-format off
// The page asks for a recording with Module.coopdashRecord (the address's ?record) and takes
// the finished script with Module.coopdash.finishRecording(): its text, or null when there is
// none or it was not written whole.
EM_JS(int, pageWantsRecording, (), {
    Module.coopdash = Module.coopdash || {};
    Module.coopdash.finishRecording = function() {
        var path = UTF8ToString(_coopdashFinishRecording());
        return path ? FS.readFile(path, {encoding: "utf8"}) : null;
    };
    return Module.coopdashRecord ? 1 : 0;
});

EM_JS(void, tellPageRecording, (), {
    if (typeof Module.onRecording === "function") {
        Module.onRecording();
    }
});
// clang-format on

void beginRecording(engine::Size screen) {
    if (pageWantsRecording() == 0) {
        return;
    }
    std::string error;
    recorder = coopdash::SessionRecorder::create(kRecordingPath, "", error);
    if (recorder == nullptr) {
        engine::Log::warn("cannot record the session: " + error);
        return;
    }
    recorder->begin(screen, std::time(nullptr), engine::Engine::instance().settings(),
                    "in a browser");
    engine::Log::info("recording the session");
    tellPageRecording();
}

} // namespace

// Ends the recording: the path of the finished script, or "" when there is none or it was not
// written whole (said in the log).
extern "C" EMSCRIPTEN_KEEPALIVE const char* coopdashFinishRecording() {
    if (recorder == nullptr) {
        return "";
    }
    std::string error;
    bool whole = recorder->finish(error);
    recorder.reset();
    if (!whole) {
        engine::Log::warn(error);
        return "";
    }
    return kRecordingPath;
}

int main() {
    SDL_SetMainReady();
    // Packed into the site's data file at this path.
    engine::Assets::setRoot("/assets");
    if (SDL_Init(0) != 0) {
        engine::Log::error(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    std::string error;
    engine::WebBackend::Options options;
    options.beforeLaunch = beginRecording;
    // Lives as long as the page: the page's animation frames run the game after main returns.
    static std::unique_ptr<engine::WebBackend> backend =
        engine::WebBackend::open("Coopdash", options, error);
    if (backend == nullptr) {
        engine::Log::error("coopdash: " + error);
        return 1;
    }
    backend->start([] { coopdash::nativeStart(nullptr, nullptr); });
    return 0;
}
