#include "platform/backends/WindowBackend.h"

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/View.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMouseTouchId = -1;
constexpr int kFlapTouchId = -2;
constexpr double kTiltPerKey = 0.5;      // g while a tilt key is held
constexpr double kTiltRampPerSecond = 2; // g per second towards the target
constexpr int kFramesPerTilt = 2;        // 30 accelerometer events a second
constexpr double kMaxCatchUp = 0.25;     // seconds of frames run after a stall, at most
} // namespace

struct WindowBackend::Input {
    bool left = false;
    bool right = false;
    double stick = 0;  // -1..1 from a controller
    double sensor = 0; // g from a real accelerometer
    bool hasSensor = false;
    double tilt = 0; // what the last event said
    long frame = 0;
    SDL_Sensor* accelerometer = nullptr;
};

std::unique_ptr<WindowBackend> WindowBackend::open(const std::string& title, const Options& options,
                                                   std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) == "offscreen" || std::string(driver) == "dummy") {
        error = "no display to open a window on (SDL video driver: " +
                std::string(driver != nullptr ? driver : "none") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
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
    backend->input_ = std::make_unique<Input>();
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
    engine.setAudio(AudioPlayer::open(false));
    Log::info("audio device: " + (engine.audio().deviceName().empty()
                                      ? std::string("none")
                                      : engine.audio().deviceName()));

    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            backend->input_->accelerometer = SDL_SensorOpen(i);
            backend->input_->hasSensor = backend->input_->accelerometer != nullptr;
            break;
        }
    }
    return backend;
}

WindowBackend::~WindowBackend() {
    Engine::instance().reset();
    renderer_.reset();
    if (input_ && input_->accelerometer != nullptr) {
        SDL_SensorClose(input_->accelerometer);
    }
    if (controller_ != nullptr) {
        SDL_GameControllerClose(controller_);
    }
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void WindowBackend::updateViewport() {
    int outputW = 0;
    int outputH = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &outputW, &outputH);
    Engine& engine = Engine::instance();
    Size visible = engine.getVisibleSize();
    pixelsPerPoint_ = std::min(static_cast<float>(outputW) / visible.width,
                               static_cast<float>(outputH) / visible.height);
    offset_ = {(static_cast<float>(outputW) - visible.width * pixelsPerPoint_) / 2,
               (static_cast<float>(outputH) - visible.height * pixelsPerPoint_) / 2};
    renderer_->setViewport(engine.getVisibleOrigin(), visible, pixelsPerPoint_, offset_);
}

Vec2 WindowBackend::windowToPoints(float x, float y) const {
    // Window coordinates to output pixels (they differ on high-density screens), then points.
    int windowW = 1;
    int windowH = 1;
    int outputW = 1;
    int outputH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(sdlRenderer_, &outputW, &outputH);
    float px = x * static_cast<float>(outputW) / static_cast<float>(std::max(1, windowW));
    float py = y * static_cast<float>(outputH) / static_cast<float>(std::max(1, windowH));
    Engine& engine = Engine::instance();
    Vec2 origin = engine.getVisibleOrigin();
    Size visible = engine.getVisibleSize();
    return {origin.x + (px - offset_.x) / pixelsPerPoint_,
            origin.y + visible.height - (py - offset_.y) / pixelsPerPoint_};
}

void WindowBackend::sendTilt() {
    Input& in = *input_;
    double target = 0;
    if (in.hasSensor) {
        target = in.sensor;
    }
    if (in.left != in.right) {
        target = in.left ? -kTiltPerKey : kTiltPerKey;
    } else if (std::fabs(in.stick) > 0.15) {
        target = in.stick * kTiltPerKey;
    }
    double step = kTiltRampPerSecond * Engine::kFrameStep * kFramesPerTilt;
    if (in.hasSensor && in.left == in.right && std::fabs(in.stick) <= 0.15) {
        in.tilt = target; // a real accelerometer is followed as it is
    } else if (in.tilt < target) {
        in.tilt = std::min(target, in.tilt + step);
    } else {
        in.tilt = std::max(target, in.tilt - step);
    }
    Acceleration a;
    a.x = in.tilt;
    a.z = -1;
    a.timestamp = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    Engine::instance().input().acceleration(a);
}

void WindowBackend::flap() {
    // A tap at the bottom centre of the visible area, where no button stands.
    Engine& engine = Engine::instance();
    Vec2 origin = engine.getVisibleOrigin();
    Vec2 at{origin.x + engine.getVisibleSize().width / 2, origin.y + 1};
    engine.input().touchBegan(kFlapTouchId, at);
    engine.input().touchEnded(kFlapTouchId, at);
}

void WindowBackend::handleEvents(Application& app, bool& quit) {
    Engine& engine = Engine::instance();
    InputDispatcher& input = engine.input();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                app.enterBackground();
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                app.enterForeground();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            app.enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app.enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touchscreen's taps arrive as finger events too: take those, not these copies.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                Vec2 at = windowToPoints(static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y));
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    input.touchBegan(kMouseTouchId, at);
                } else {
                    input.touchEnded(kMouseTouchId, at);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID &&
                (event.motion.state & SDL_BUTTON_LMASK) != 0) {
                input.touchMoved(kMouseTouchId, windowToPoints(static_cast<float>(event.motion.x),
                                                               static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 1;
            int h = 1;
            SDL_GetWindowSize(window_, &w, &h);
            Vec2 at = windowToPoints(event.tfinger.x * static_cast<float>(w),
                                     event.tfinger.y * static_cast<float>(h));
            int id = static_cast<int>(event.tfinger.fingerId & 0x7fffffff);
            if (event.type == SDL_FINGERDOWN) {
                input.touchBegan(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input.touchMoved(id, at);
            } else {
                input.touchEnded(id, at);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode key = event.key.keysym.sym;
            bool down = event.type == SDL_KEYDOWN;
            if (key == SDLK_LEFT || key == SDLK_a) {
                input_->left = down;
            } else if (key == SDLK_RIGHT || key == SDLK_d) {
                input_->right = down;
            } else if (key == SDLK_SPACE || key == SDLK_UP || key == SDLK_w) {
                if (down && event.key.repeat == 0) {
                    flap();
                }
            } else if (key >= SDLK_F1 && key <= SDLK_F12) {
                if (!down && key == SDLK_F11) {
                    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                } else if (!down && key == SDLK_F3) {
                    engine.setPhysicsDebugDraw(!engine.isPhysicsDebugDraw());
                }
            } else if (!down) {
                bool back = key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
                input.keyReleased(back ? KeyCode::Back : KeyCode::Other);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (controller_ == nullptr) {
                controller_ = SDL_GameControllerOpen(event.cdevice.which);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                              controller_)) == event.cdevice.which) {
                SDL_GameControllerClose(controller_);
                controller_ = nullptr;
                input_->stick = 0;
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                input_->stick = std::clamp(event.caxis.value / 32767.0, -1.0, 1.0);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                flap();
            }
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
                event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                input.keyReleased(KeyCode::Back);
            }
            break;
        case SDL_SENSORUPDATE:
            if (input_->accelerometer != nullptr) {
                float data[3] = {0, 0, 0};
                SDL_SensorGetData(input_->accelerometer, data, 3);
                input_->sensor = -data[0] / SDL_STANDARD_GRAVITY;
            }
            break;
        default:
            break;
        }
        engine.applySceneChanges();
    }
}

int WindowBackend::run(Application& app) {
    Engine& engine = Engine::instance();
    app.launch();
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double pending = 0;
    bool quit = false;
    while (!quit && !engine.hasEnded()) {
        handleEvents(app, quit);
        Uint64 now = SDL_GetPerformanceCounter();
        pending =
            std::min(pending + static_cast<double>(now - last) / static_cast<double>(frequency),
                     kMaxCatchUp);
        last = now;
        double interval =
            engine.getFrameInterval() > 0 ? engine.getFrameInterval() : Engine::kFrameStep;
        bool ran = false;
        while (pending >= interval && !engine.hasEnded()) {
            pending -= interval;
            if (engine.isAnimating()) {
                if (input_->frame++ % kFramesPerTilt == 0) {
                    sendTilt();
                    engine.applySceneChanges();
                }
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
        updateViewport();
        engine.draw(*renderer_);
        // With vsync, presenting waits for the display and so paces the loop.
        SDL_RenderPresent(sdlRenderer_);
    }
    return 0;
}

} // namespace engine
