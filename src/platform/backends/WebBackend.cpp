#include "platform/backends/WebBackend.h"

#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/SettingsStore.h"
#include "platform/StateReport.h"
#include "platform/View.h"
#include "platform/backends/DesktopControls.h"
#include "platform/backends/Letterbox.h"
#include "platform/backends/SdlTeardown.h"
#include "platform/backends/WebStorage.h"
#include "platform/backends/WebVibration.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kLeastReading = 1; // m/s²

// clang-format off
// Browsers start an audio context suspended and let it run only after a touch END, a click or
// a key (a touch start is not enough), so it is resumed on each until it runs.
EM_JS(void, resumeAudioOnGestures, (), {
    var events = ["touchend", "mouseup", "keyup"];
    function resume() {
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context) {
            return;
        }
        if (context.state === "running") {
            events.forEach(function(type) { document.removeEventListener(type, resume, true); });
        } else {
            context.resume();
        }
    }
    events.forEach(function(type) { document.addEventListener(type, resume, true); });
});

EM_JS(void, exposeToPage, (), {
    Module.coopdash = Module.coopdash || {};
    Module.coopdash.ended = false;
    Module.coopdash.dump = function() {
        return JSON.parse(UTF8ToString(_coopdashStateReport()));
    };
});

EM_JS(void, tellPageEnded, (), {
    Module.coopdash.ended = true;
    if (typeof Module.onGameEnded === "function") {
        Module.onGameEnded();
    }
});
// clang-format on

Size canvasPixels() {
    double width = 0;
    double height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    double ratio = emscripten_get_device_pixel_ratio();
    return {static_cast<float>(width * ratio), static_cast<float>(height * ratio)};
}

} // namespace

// The state report for JavaScript: valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* coopdashStateReport() {
    static std::string line;
    line = StateReport::takeLine();
    return line.c_str();
}

struct WebBackend::Callbacks {
    static EM_BOOL frame(double milliseconds, void* backend) {
        return static_cast<WebBackend*>(backend)->animationFrame(milliseconds / 1000.0) ? EM_TRUE
                                                                                        : EM_FALSE;
    }

    static EM_BOOL motion(int, const EmscriptenDeviceMotionEvent* event, void* backend) {
        // m/s², x positive when the right side points up (the reading's "up" is the opposite
        // of gravity); the game's tilt is positive to the right, in g. A browser without an
        // accelerometer sends nothing, or null readings (they arrive as NaN or 0, and this
        // emscripten never fills in supportedFields): no real device at rest reads near zero.
        double x = event->accelerationIncludingGravityX;
        double y = event->accelerationIncludingGravityY;
        double z = event->accelerationIncludingGravityZ;
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z) &&
            x * x + y * y + z * z >= kLeastReading * kLeastReading) {
            static_cast<WebBackend*>(backend)->controls_->setSensorTilt(-x / SDL_STANDARD_GRAVITY);
        }
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* event, void* backend) {
        auto* self = static_cast<WebBackend*>(backend);
        Application* app = Application::shared();
        if (!self->launched_ || app == nullptr) {
            return EM_FALSE;
        }
        if (event->hidden) {
            app->enterBackground();
        } else {
            // The hidden time is not owed: the page's frames stopped with the game.
            self->pacer_.restart();
            app->enterForeground();
        }
        Engine::instance().applySceneChanges();
        return EM_FALSE;
    }
};

std::unique_ptr<WebBackend> WebBackend::open(const std::string& title, const Options& options,
                                             std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot use the page's canvas: ") + SDL_GetError();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);
    auto backend = std::unique_ptr<WebBackend>(new WebBackend());
    backend->options_ = options;

    // The page's style sizes the canvas; SDL keeps that size and follows its changes.
    double cssW = 0;
    double cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    backend->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(cssW),
        static_cast<int>(cssH), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (backend->window_ == nullptr) {
        error = std::string("cannot use the page's canvas: ") + SDL_GetError();
        return nullptr;
    }
    backend->sdlRenderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
    if (backend->sdlRenderer_ == nullptr) {
        Log::info(std::string("no WebGL renderer (") + SDL_GetError() + "); drawing in software");
        backend->sdlRenderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (backend->sdlRenderer_ == nullptr) {
        error = std::string("cannot draw into the page's canvas: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    backend->renderer_ = std::make_unique<Renderer>(backend->sdlRenderer_);
    backend->controls_ = std::make_unique<DesktopControls>();

    Size screen = Letterbox::screenFor(canvasPixels(), options.design);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(backend->sdlRenderer_, &info) == 0) {
        Log::info("canvas: " + std::to_string(static_cast<int>(screen.width)) + "x" +
                  std::to_string(static_cast<int>(screen.height)) + " pixels for the game, " +
                  info.name + " renderer");
    }
    Engine& engine = Engine::instance();
    engine.setView(std::make_unique<View>(title, screen));
    engine.setRenderer(backend->renderer_.get());
    // The device opens once the first frame shows.
    engine.setAudio(AudioPlayer::recorderOnly());
    engine.vibration().setMotor(std::make_unique<WebVibration>());
    return backend;
}

WebBackend::~WebBackend() {
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    tearDownSdlBackend(renderer_, controls_, sdlRenderer_, window_,
                       SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void WebBackend::start(std::function<void()> ready) {
    ready_ = std::move(ready);
    WebStorage::mount(std::filesystem::path(options_.settingsFile).parent_path().string());
    exposeToPage();
    resumeAudioOnGestures();
    emscripten_set_devicemotion_callback(this, EM_FALSE, &Callbacks::motion);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &Callbacks::visibility);
    emscripten_request_animation_frame_loop(&Callbacks::frame, this);
}

bool WebBackend::launchWhenStored() {
    WebStorage::State stored = WebStorage::state();
    if (stored == WebStorage::State::Loading) {
        return false;
    }
    if (stored == WebStorage::State::Failed) {
        Log::warn("the browser's storage cannot be read: the settings start from the defaults "
                  "and may not be kept");
    }
    Engine& engine = Engine::instance();
    auto settings = SettingsStore::openFile(options_.settingsFile);
    settings->setSavedHandler(&WebStorage::persist);
    engine.setSettings(std::move(settings));
    if (ready_) {
        ready_();
    }
    Application* app = Application::shared();
    if (app == nullptr) {
        Log::error("no application to launch");
        engine.end();
        return true;
    }
    app->launch();
    engine.applySceneChanges();
    launched_ = true;
    return true;
}

bool WebBackend::animationFrame(double seconds) {
    Engine& engine = Engine::instance();
    if (!launched_ && !launchWhenStored()) {
        return true;
    }
    handleEvents();
    double interval =
        engine.getFrameInterval() > 0 ? engine.getFrameInterval() : Engine::kFrameStep;
    bool ran = false;
    for (int due = pacer_.due(seconds, interval); due > 0 && !engine.hasEnded(); --due) {
        if (engine.isAnimating()) {
            controls_->beforeFrame(seconds);
            engine.frame();
            ran = true;
        }
    }
    if (engine.hasEnded()) {
        finish();
        return false;
    }
    if (ran) {
        show();
    }
    return true;
}

void WebBackend::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Window and other events need nothing here: SDL follows the canvas's size itself,
        // the letterbox is worked out afresh for every picture, and visibility has its own
        // callback, which runs while the page's frames stand still.
        controls_->handle(event, Letterbox::ofWindow(window_, sdlRenderer_));
    }
}

void WebBackend::show() {
    Engine& engine = Engine::instance();
    Letterbox::ofWindow(window_, sdlRenderer_).applyTo(*renderer_);
    engine.draw(*renderer_);
    SDL_RenderPresent(sdlRenderer_);
    if (!shown_) {
        shown_ = true;
        AudioPlayer& audio = engine.audio();
        audio.openDevice(false);
        Log::info("audio device: " +
                  (audio.deviceName().empty() ? std::string("none") : audio.deviceName()));
    }
}

void WebBackend::finish() {
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    Log::info("the game has ended");
    tellPageEnded();
}

} // namespace engine
