// Running the engine with no window, audio device or display, input handed in by the caller.

#pragma once

#include "platform/Geometry.h"
#include "platform/PngWriter.h"
#include "platform/input/InputEvents.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Renderer;

// Runs the engine without a window, an audio device or a display: a software renderer on a
// surface of the device's screen size (the same pixels on every machine), the silent audio
// driver, and input handed in by the caller. Frames run back to back. Owns the engine's view
// and renderer for its lifetime and resets the engine when it goes.
class HeadlessBackend {
public:
    // screen: the device screen in pixels.
    explicit HeadlessBackend(Size screen);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // False when the renderer could not be made (error() says why); the engine still runs.
    bool canDraw() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    void runFrames(long count);

    // Input as a device delivers it: between frames; scene changes it causes take effect
    // before these return. Locations in points of the scene.
    void touchDown(Vec2 location);
    void touchMove(Vec2 location);
    void touchUp(Vec2 location);
    void tap(Vec2 location);
    void tilt(const Acceleration& acceleration);
    void key(KeyCode key);
    void pad(PadButton button);
    // The player's attention called away (a pad unplugged, the window's focus lost).
    void interrupt();
    void enterBackground();
    void enterForeground();

    // Draws the screen now and writes it as a PNG of the screen's pixel size, compressed for
    // speed (a scenario may take one a second).
    bool screenshot(const std::string& path, std::string& error);
    // Draws the screen now; the bytes of its PNG, valid until the next screenshot, or null
    // with error set.
    const std::vector<std::uint8_t>* screenshotPng(std::string& error);

private:
    bool drawScreen(std::string& error);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::string error_;
    PngWriter pngWriter_{PngWriter::kFast};
    bool touching_ = false;
    double clock_ = 0;
};

} // namespace engine
