// The browser backend on Emscripten's SDL: the canvas, WebGL or the software renderer,
// animation frames, device motion, audio unlocking and page visibility.

#include "platform/backends/WebBackend.h"

#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/StateReport.h"
#include "platform/View.h"
#include "platform/backends/DesktopControls.h"
#include "platform/backends/Letterbox.h"
#include "platform/backends/SdlTeardown.h"
#include "platform/backends/WebFileArrival.h"
#include "platform/backends/WebStorage.h"
#include "platform/backends/WebVibration.h"
#include "platform/input/InputDispatcher.h"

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
// The id of the page's own touches (coopdashTap), apart from every finger's and the mouse's.
constexpr int kPageTouchId = 1 << 20;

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
        } else if (!document.hidden) {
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
    Module.coopdash.back = function() { return _coopdashBackKey() !== 0; };
    Module.coopdash.tap = function(x, y) { _coopdashTap(x, y); };
    Module.coopdash.setTurned = function(turned) { _coopdashSetTurned(turned ? 1 : 0); };
    Module.coopdash.giveUp = function() { _coopdashGiveUp(); };
    // A phone (a touch screen whose shorter side is under 600 CSS pixels) held sideways.
    Module.coopdash.isPhoneSideways = function() {
        var coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
        return !!coarse && Math.min(screen.width, screen.height) < 600 &&
            window.innerWidth > window.innerHeight;
    };
});

EM_JS(void, tellPageEnded, (), {
    Module.coopdash.ended = true;
    if (typeof Module.onGameEnded === "function") {
        Module.onGameEnded();
    }
});

EM_JS(void, tellPageShown, (), {
    if (typeof Module.onFirstFrame === "function") {
        Module.onFirstFrame();
    }
});

EM_JS(void, tellPageKeepAwake, (int awake), {
    if (typeof Module.onKeepAwake === "function") {
        Module.onKeepAwake(!!awake);
    }
});

// The sound stops while the tab is hidden and goes on when it shows again (once the page has
// had the touch that browsers ask for).
EM_JS(void, setAudioSuspended, (int suspended), {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) {
        return;
    }
    if (suspended) {
        context.suspend();
    } else if (!navigator.userActivation || navigator.userActivation.hasBeenActive) {
        context.resume();
    }
});

// Degrees the screen is turned from the device's natural orientation, counter-clockwise.
EM_JS(int, screenAngle, (), {
    var angle = screen.orientation ? screen.orientation.angle : window.orientation;
    return typeof angle === "number" ? angle : 0;
});

EM_JS(int, isPhoneSideways, (), {
    return Module.coopdash.isPhoneSideways() ? 1 : 0;
});
// clang-format on

Size canvasPixels() {
    double width = 0;
    double height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    double ratio = emscripten_get_device_pixel_ratio();
    // Whole pixels, as a device screen has them and a recorded session's `screen` line says.
    return {static_cast<float>(std::round(width * ratio)),
            static_cast<float>(std::round(height * ratio))};
}

// The screen the game lays itself out on: a phone held sideways as it will be held upright.
Size screenForCanvas(Size design) {
    Size canvas = canvasPixels();
    if (isPhoneSideways() != 0) {
        canvas = {canvas.height, canvas.width};
    }
    return Letterbox::screenFor(canvas, design);
}

// The page's style sizes the canvas; SDL keeps that size and follows its changes.
SDL_Window* openWindow(const std::string& title, Uint32 flags) {
    double cssW = 0;
    double cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            static_cast<int>(cssW), static_cast<int>(cssH),
                            SDL_WINDOW_RESIZABLE | flags);
}

} // namespace

WebBackend* WebBackend::current_ = nullptr;

// The state report for JavaScript: valid until the next call. A look only, so that the page's
// readings leave the effects a recorded session's final state reports, as its replay does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* coopdashStateReport() {
    static std::string line;
    line = StateReport::line(StateReport::look());
    return line.c_str();
}

// The back key, handed to the game at once (the page calls between frames), so that the page
// learns whether it ended the game. 1 when the game has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int coopdashBackKey() {
    if (WebBackend::takesInput()) {
        Engine::instance().input().keyReleased(KeyCode::Back);
        Engine::instance().applySceneChanges(); // as after any input, before the page looks
    }
    return Engine::instance().hasEnded() ? 1 : 0;
}

// A touch that begins and ends at (x, y), points of the scene: the page's way to press one of
// the game's buttons for the player, heard by the game as any touch is.
extern "C" EMSCRIPTEN_KEEPALIVE void coopdashTap(double x, double y) {
    if (WebBackend::takesInput()) {
        Vec2 at{static_cast<float>(x), static_cast<float>(y)};
        Engine::instance().input().touchBegan(kPageTouchId, at);
        Engine::instance().input().touchEnded(kPageTouchId, at);
        Engine::instance().applySceneChanges();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void coopdashSetTurned(int turned) {
    WebBackend::pageTurned(turned != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void coopdashGiveUp() {
    WebBackend::pageGaveUp();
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
        // The readings are in the device's own frame; the screen's turn (counter-clockwise)
        // rotates its x axis away from the device's.
        double x = event->accelerationIncludingGravityX;
        double y = event->accelerationIncludingGravityY;
        double z = event->accelerationIncludingGravityZ;
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z) &&
            x * x + y * y + z * z >= kLeastReading * kLeastReading) {
            double turn = screenAngle() * M_PI / 180.0;
            double alongScreen = x * std::cos(turn) - y * std::sin(turn);
            static_cast<WebBackend*>(backend)->controls_->setSensorTilt(-alongScreen /
                                                                        SDL_STANDARD_GRAVITY);
        }
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* event, void* backend) {
        auto* self = static_cast<WebBackend*>(backend);
        if (!self->givenUp_) {
            setAudioSuspended(event->hidden);
        }
        self->setAway(event->hidden != 0, self->turned_);
        return EM_FALSE;
    }
};

bool WebBackend::takesInput() {
    return current_ != nullptr && current_->launched_ && !current_->givenUp_ &&
           !current_->hidden_ && !current_->turned_ && !Engine::instance().hasEnded();
}

void WebBackend::pageTurned(bool turned) {
    if (current_ != nullptr) {
        current_->setAway(current_->hidden_, turned);
    }
}

void WebBackend::pageGaveUp() {
    WebBackend* self = current_;
    if (self == nullptr || self->givenUp_) {
        return;
    }
    self->setAway(true, self->turned_);
    self->givenUp_ = true;
    WebStorage::close();
    setAudioSuspended(1);
    Log::info("another page took over the game");
}

void WebBackend::setAway(bool hidden, bool turned) {
    bool wasAway = hidden_ || turned_;
    hidden_ = hidden;
    turned_ = turned;
    bool away = hidden_ || turned_;
    Application* app = Application::shared();
    if (givenUp_ || !launched_ || app == nullptr || away == wasAway) {
        return;
    }
    if (away) {
        app->enterBackground();
    } else {
        // The time away is not owed: the page's frames stopped with the game.
        pacer_.restart();
        app->enterForeground();
    }
    Engine::instance().applySceneChanges();
    tellKeepAwake();
}

// A level in play is a running scene that simulates physics; menus and the pause scene do not.
void WebBackend::tellKeepAwake() {
    Engine& engine = Engine::instance();
    Scene* scene = engine.getRunningScene();
    bool awake = !givenUp_ && !engine.hasEnded() && !hidden_ && !turned_ && engine.isAnimating() &&
                 scene != nullptr && scene->getPhysicsWorld() != nullptr;
    if (awake != keepAwake_) {
        keepAwake_ = awake;
        tellPageKeepAwake(awake);
    }
}

std::unique_ptr<WebBackend> WebBackend::open(const std::string& title, const Options& options,
                                             std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot use the page's canvas: ") + SDL_GetError();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);
    exposeToPage();
    auto backend = std::unique_ptr<WebBackend>(new WebBackend());
    backend->options_ = options;

    // WebGL draws the screen's own pixels. SDL's software renderer draws one pixel per window
    // unit into the canvas's top-left corner, so without WebGL the canvas keeps its CSS size
    // in pixels and the page stretches it.
    backend->window_ = openWindow(title, SDL_WINDOW_ALLOW_HIGHDPI);
    if (backend->window_ != nullptr) {
        backend->sdlRenderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (backend->sdlRenderer_ == nullptr) {
        Log::info(std::string("no WebGL renderer (") + SDL_GetError() + "); drawing in software");
        if (backend->window_ != nullptr) {
            SDL_DestroyWindow(backend->window_);
        }
        backend->window_ = openWindow(title, 0);
        if (backend->window_ == nullptr) {
            error = std::string("cannot use the page's canvas: ") + SDL_GetError();
            return nullptr;
        }
        backend->sdlRenderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (backend->sdlRenderer_ == nullptr) {
        error = std::string("cannot draw into the page's canvas: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    backend->renderer_ = std::make_unique<Renderer>(backend->sdlRenderer_);
    backend->controls_ = std::make_unique<DesktopControls>();

    Size screen = screenForCanvas(options.design);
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
    engine.fileArrival().setSource(std::make_unique<WebFileArrival>());
    return backend;
}

WebBackend::~WebBackend() {
    current_ = nullptr;
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    tearDownSdlBackend(renderer_, controls_, sdlRenderer_, window_,
                       SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void WebBackend::start(std::function<void()> ready) {
    ready_ = std::move(ready);
    current_ = this;
    WebStorage::mount(std::filesystem::path(options_.settingsFile).parent_path().string());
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
                  "and are not kept");
    }
    Engine& engine = Engine::instance();
    auto settings = SettingsStore::openFile(options_.settingsFile);
    settings->setSavedHandler(&WebStorage::persist);
    engine.setSettings(std::move(settings));
    // A broken file the store moved aside stays aside after a reload.
    WebStorage::persist();
    if (ready_) {
        ready_();
    }
    Application* app = Application::shared();
    if (app == nullptr) {
        Log::error("no application to launch");
        engine.end();
        return true;
    }
    if (options_.beforeLaunch) {
        options_.beforeLaunch(engine.getView()->frameSize());
    }
    app->launch();
    engine.applySceneChanges();
    launched_ = true;
    if (hidden_ || turned_) {
        app->enterBackground();
        engine.applySceneChanges();
    }
    return true;
}

bool WebBackend::animationFrame(double seconds) {
    Engine& engine = Engine::instance();
    if (givenUp_) {
        return false;
    }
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
        tellKeepAwake();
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
        tellPageShown();
        AudioPlayer& audio = engine.audio();
        audio.openDevice(false);
        Log::info("audio device: " +
                  (audio.deviceName().empty() ? std::string("none") : audio.deviceName()));
    }
}

void WebBackend::finish() {
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    tellKeepAwake();
    Log::info("the game has ended");
    tellPageEnded();
}

} // namespace engine
