// The headless backend, on SDL's software renderer drawing onto a surface and the silent
// audio driver; screenshots of that surface.

#include "platform/backends/HeadlessBackend.h"

#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PngWriter.h"
#include "platform/Renderer.h"
#include "platform/View.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>

namespace engine {

namespace {
// Every touch goes out under this one id, so the backend holds at most one finger down at a time,
// tracked by touching_.
constexpr int kTouchId = 0;

} // namespace

// A failure here does not throw: renderer_ stays null and error_ keeps the reason, which
// drawScreen hands to whoever asks for a picture.
HeadlessBackend::HeadlessBackend(Size screen) {
    Engine& engine = Engine::instance();
    engine.setView(std::make_unique<View>("Coopdash", screen));
    engine.setAudio(AudioPlayer::open(true));
    IMG_Init(IMG_INIT_PNG);
    // SDL surfaces have whole pixels, so a fractional size is rounded to the nearest: 479.6
    // becomes 480.
    int width = static_cast<int>(std::lround(screen.width));
    int height = static_cast<int>(std::lround(screen.height));
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ != nullptr) {
        sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (sdlRenderer_ == nullptr) {
        error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
        Log::warn(error_);
        return;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    engine.setRenderer(renderer_.get());
}

HeadlessBackend::~HeadlessBackend() {
    // The order matters: the engine was given a raw pointer to renderer_, renderer_ draws through
    // sdlRenderer_, and sdlRenderer_ draws into surface_, so each goes before what it relies on.
    Engine::instance().reset();
    renderer_.reset();
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

void HeadlessBackend::runFrames(long count) {
    Engine& engine = Engine::instance();
    for (long i = 0; i < count; ++i) {
        // The clock moves by one fixed step, whatever real time passes, and stands still while the
        // engine is paused or has ended; frame() is called either way. Ten calls while animating
        // add 10 × kFrameStep.
        if (engine.isAnimating() && !engine.hasEnded()) {
            clock_ += Engine::kFrameStep;
        }
        engine.frame();
    }
}

void HeadlessBackend::touchDown(Vec2 location) {
    Engine& engine = Engine::instance();
    // A finger still down is lifted first, at the new location, so each touchBegan is matched by a
    // touchEnded before the next.
    if (touching_) {
        touchUp(location);
    }
    touching_ = true;
    engine.input().touchBegan(kTouchId, location);
    engine.applySceneChanges();
}

void HeadlessBackend::touchMove(Vec2 location) {
    if (!touching_) {
        return;
    }
    Engine::instance().input().touchMoved(kTouchId, location);
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::touchUp(Vec2 location) {
    if (!touching_) {
        return;
    }
    touching_ = false;
    Engine::instance().input().touchEnded(kTouchId, location);
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::tap(Vec2 location) {
    // No frame runs between the two, but scene changes asked for by the press are applied before
    // the release is delivered.
    touchDown(location);
    touchUp(location);
}

void HeadlessBackend::tilt(const Acceleration& acceleration) {
    Acceleration stamped = acceleration;
    // The caller's timestamp is replaced, so readings sent between the same two frames carry the
    // same time.
    stamped.timestamp = clock_;
    Engine::instance().input().acceleration(stamped);
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::key(KeyCode key) {
    Engine::instance().input().keyReleased(key);
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::pad(PadButton button) {
    Engine::instance().input().padPressed(button);
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::interrupt() {
    Engine::instance().input().interrupt();
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::enterBackground() {
    Engine::instance().input().enterBackground();
    Engine::instance().applySceneChanges();
}

void HeadlessBackend::enterForeground() {
    Engine::instance().input().enterForeground();
    Engine::instance().applySceneChanges();
}

bool HeadlessBackend::drawScreen(std::string& error) {
    if (renderer_ == nullptr) {
        error = error_;
        return false;
    }
    Engine& engine = Engine::instance();
    View* view = engine.getView();
    // Drawing neither steps a frame nor moves clock_, so a picture shows the state the last frame
    // or input left.
    renderer_->setViewport(engine.getVisibleOrigin(), engine.getVisibleSize(),
                           view != nullptr ? view->pixelsPerPoint() : 1.0f, {0, 0});
    engine.draw(*renderer_);
    // SDL may queue draw calls; presenting flushes them into surface_, which the PNG writer reads
    // next.
    SDL_RenderPresent(sdlRenderer_);
    return true;
}

bool HeadlessBackend::screenshot(const std::string& path, std::string& error) {
    if (!drawScreen(error)) {
        return false;
    }
    std::string why;
    if (!pngWriter_.write(surface_, path, why)) {
        error = "cannot write the screenshot " + path + ": " + why;
        return false;
    }
    return true;
}

// Passes on pngWriter_'s own pointer without a copy; on null, error holds the reason.
const std::vector<std::uint8_t>* HeadlessBackend::screenshotPng(std::string& error) {
    if (!drawScreen(error)) {
        return nullptr;
    }
    std::string why;
    const std::vector<std::uint8_t>* png = pngWriter_.encode(surface_, why);
    if (png == nullptr) {
        error = "cannot make the screenshot: " + why;
    }
    return png;
}

} // namespace engine
