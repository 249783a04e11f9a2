// The desktop window on SDL: video start-up, an accelerated renderer or the software one,
// the frame loop, resizing, full screen and the debug view.

#include "platform/backends/WindowBackend.h"

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/StandardErrorCapture.h"
#include "platform/StopSignals.h"
#include "platform/View.h"
#include "platform/backends/ControllerRumble.h"
#include "platform/backends/DesktopControls.h"
#include "platform/backends/FrameTimeLog.h"
#include "platform/backends/Letterbox.h"
#include "platform/backends/SdlTeardown.h"
#include "platform/backends/WindowReadyNote.h"
#include "platform/backends/WindowSystemSize.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <sstream>

namespace engine {

namespace {
constexpr double kMaxCatchUp = 0.25; // seconds of frames run after a stall, at most

// Starts SDL's video on a display; false, with error set, when there is none. SDL tries one
// display system after the other, and their libraries print why each failed ("XDG_RUNTIME_DIR
// is invalid..."): those lines go to the debug log when none works, and out as they came when
// one does.
bool startVideo(std::string& error) {
    StandardErrorCapture probing;
    auto keepInDebugLog = [&probing] {
        std::istringstream said(probing.take());
        for (std::string line; std::getline(said, line);) {
            if (!line.empty()) {
                Log::debug("window", "a display system said: " + line);
            }
        }
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        keepInDebugLog();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) == "offscreen" || std::string(driver) == "dummy") {
        // SDL falls back to drawing without a screen when no display system answers.
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        error = chosen != nullptr && *chosen != '\0'
                    ? "no display to open a window on (SDL_VIDEODRIVER=" + std::string(chosen) +
                          " names none)"
                    : std::string("no display to open a window on: no X11 or Wayland display "
                                  "answered");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        keepInDebugLog();
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<WindowBackend> WindowBackend::open(const std::string& title, const Options& options,
                                                   std::string& error) {
    if (!startVideo(error)) {
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    IMG_Init(IMG_INIT_PNG);

    int scale = options.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, 1280, 720};
        SDL_GetDisplayUsableBounds(0, &usable);
        // Leave room for the window's frame and the desktop's panels.
        int byWidth = static_cast<int>(usable.w / options.design.width);
        int byHeight = static_cast<int>((usable.h - 60) / options.design.height);
        scale = std::max(1, std::min(byWidth, byHeight));
    }
    int width = static_cast<int>(options.design.width) * scale;
    int height = static_cast<int>(options.design.height) * scale;

    auto backend = std::unique_ptr<WindowBackend>(new WindowBackend());
    backend->frameTimes_ = std::make_unique<FrameTimeLog>(SDL_GetPerformanceCounter());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    backend->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (backend->window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.icon.empty()) {
        if (SDL_Surface* icon = IMG_Load(Assets::resolve(options.icon).c_str())) {
            SDL_SetWindowIcon(backend->window_, icon);
            SDL_FreeSurface(icon);
        } else {
            Log::warn("cannot load the window icon " + options.icon + ": " + IMG_GetError());
        }
    }
    backend->sdlRenderer_ = SDL_CreateRenderer(
        backend->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (backend->sdlRenderer_ == nullptr) {
        Log::info(std::string("no accelerated renderer (") + SDL_GetError() +
                  "); drawing in software");
        backend->sdlRenderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (backend->sdlRenderer_ == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(backend->sdlRenderer_, &info) == 0) {
        Log::info("window \"" + title + "\": " + std::to_string(width) + "x" +
                  std::to_string(height) + " pixels (scale " + std::to_string(scale) + "), " +
                  info.name + " renderer on " + driver);
    }
    backend->renderer_ = std::make_unique<Renderer>(backend->sdlRenderer_);

    Engine& engine = Engine::instance();
    // The window is the device's screen.
    engine.setView(
        std::make_unique<View>(title, Size{static_cast<float>(width), static_cast<float>(height)}));
    engine.setRenderer(backend->renderer_.get());
    // The device opens once the first frame shows (run): the picture does not wait for it.
    engine.setAudio(AudioPlayer::recorderOnly());
    engine.vibration().setMotor(std::make_unique<ControllerRumble>());

    backend->controls_ = std::make_unique<DesktopControls>();
    backend->windowed_ = {static_cast<float>(width), static_cast<float>(height)};
    engine.windowMode().setWindow(backend.get());
    engine.input().setDeviceInUse(InputDevice::KeyboardAndMouse);
    return backend;
}

WindowBackend::~WindowBackend() {
    Engine::instance().windowMode().setWindow(nullptr);
    // Closing the audio device waits for its buffers to play out: gone from the screen first.
    if (window_ != nullptr) {
        SDL_HideWindow(window_);
    }
    tearDownSdlBackend(renderer_, controls_, sdlRenderer_, window_,
                       SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER |
                           SDL_INIT_SENSOR);
}

void WindowBackend::openAudio() {
    AudioPlayer& audio = Engine::instance().audio();
    audio.openDevice(false);
    Log::info("audio device: " +
              (audio.deviceName().empty() ? std::string("none") : audio.deviceName()));
}

void WindowBackend::handleEvents(bool& quit) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            handleWindow(event);
            break;
        default:
            if (!controls_->handle(event, Letterbox::ofWindow(window_, sdlRenderer_)) &&
                event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_F11) {
                toggleFullscreen();
            }
            break;
        }
        Engine::instance().applySceneChanges();
    }
}

void WindowBackend::toggleFullscreen() {
    Engine::instance().windowMode().setFullscreen(!isFullscreen());
}

bool WindowBackend::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowBackend::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    modeChangedAt_ = std::max<std::uint64_t>(SDL_GetTicks64(), 1);
}

void WindowBackend::setWindowedSize(Size pixels) {
    windowed_ = pixels;
    if (!isFullscreen()) {
        SDL_SetWindowSize(window_, static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    }
}

void WindowBackend::settleWindowSize() {
    if (modeChangedAt_ == 0) {
        return;
    }
    const std::optional<Size> real = windowSystemSize(window_);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (!real ||
        (static_cast<int>(real->width) == width && static_cast<int>(real->height) == height)) {
        modeChangedAt_ = 0;
        return;
    }
    if (SDL_GetTicks64() - modeChangedAt_ < kModeChangeMilliseconds) {
        return; // the window manager may still be at it
    }
    modeChangedAt_ = 0;
    Log::info("the window was not given the size of its new mode (" + std::to_string(width) + "x" +
              std::to_string(height) + "; no window manager?): it stays a " +
              std::to_string(static_cast<int>(real->width)) + "x" +
              std::to_string(static_cast<int>(real->height)) + " window");
    // SDL does not resize a window it holds for full screen.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
    }
    SDL_SetWindowSize(window_, static_cast<int>(real->width), static_cast<int>(real->height));
}

void WindowBackend::handleWindow(const SDL_Event& event) {
    bool minimised =
        event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED;
    bool restored = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        !isFullscreen() && modeChangedAt_ == 0) {
        windowed_ = {static_cast<float>(event.window.data1),
                     static_cast<float>(event.window.data2)};
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Engine::instance().input().interrupt();
    }
    if (minimised || event.type == SDL_APP_WILLENTERBACKGROUND) {
        Engine::instance().input().enterBackground();
    } else if (restored || event.type == SDL_APP_DIDENTERFOREGROUND) {
        Engine::instance().input().enterForeground();
    }
}

int WindowBackend::run(Application& app) {
    Engine& engine = Engine::instance();
    app.launch();
    auto frameInterval = [&engine] {
        return engine.getFrameInterval() > 0 ? engine.getFrameInterval() : Engine::kFrameStep;
    };
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    // The first frame is due at once: the window shows the game as soon as it is launched.
    double pending = frameInterval();
    bool shown = false;
    bool quit = false;
    // A signal to end ends the game as closing the window does (SDL turns only two into a quit).
    StopSignals::listen();
    while (!quit && !engine.hasEnded() && !StopSignals::requested()) {
        handleEvents(quit);
        settleWindowSize();
        Uint64 now = SDL_GetPerformanceCounter();
        pending =
            std::min(pending + static_cast<double>(now - last) / static_cast<double>(frequency),
                     kMaxCatchUp);
        last = now;
        double interval = frameInterval();
        bool ran = false;
        while (pending >= interval && !engine.hasEnded()) {
            pending -= interval;
            if (engine.isAnimating()) {
                controls_->beforeFrame(static_cast<double>(SDL_GetTicks64()) / 1000.0);
                engine.frame();
                ran = true;
            }
        }
        if (!ran) {
            // Nothing new to show: give the core back until the next frame is due. A stopped
            // game (in the background) draws nothing at all.
            double left = interval - pending;
            SDL_Delay(left > 0.002 ? static_cast<Uint32>(left * 1000) - 1 : 1);
            continue;
        }
        Letterbox::ofWindow(window_, sdlRenderer_).applyTo(*renderer_);
        engine.draw(*renderer_);
        // With vsync, presenting waits for the display and so paces the loop.
        SDL_RenderPresent(sdlRenderer_);
        frameTimes_->presented(SDL_GetPerformanceCounter());
        if (!shown) {
            shown = true;
            Log::debug("window", "first frame shown");
            noteWindowReady(window_);
            openAudio();
            last = SDL_GetPerformanceCounter(); // the game's time did not pass meanwhile
        }
    }
    engine.windowMode().changed(); // the window as the player leaves it
    return 0;
}

} // namespace engine
