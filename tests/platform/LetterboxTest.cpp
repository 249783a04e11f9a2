// Drawing inside the letterbox on wide and tall outputs.

#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>

namespace {

// A window-sized output with the 272 × 480 screen letterboxed into it at one pixel per point,
// drawn by the engine as the window backend does.
class LetterboxTest : public EngineTest {
protected:
    void TearDown() override {
        // Releases the drawing objects while the engine fixture is still up.
        close();
        EngineTest::TearDown();
    }

    void close() {
        // Goes in reverse order of creation: the engine's renderer draws through the SDL one,
        // which draws into the surface. Resetting each pointer lets this run before the first
        // open() and again at tear-down.
        letterboxed.reset();
        if (sdl != nullptr) {
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }

    void open(int width, int height, engine::Vec2 offset) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        letterboxed = std::make_unique<engine::Renderer>(sdl);
        letterboxed->setViewport({0, 0}, {272, 480}, 1, offset);
    }

    ScreenPixels show() {
        eng().draw(*letterboxed);
        // SDL may queue drawing commands, so presenting makes sure they have reached the surface
        // before it is saved.
        SDL_RenderPresent(sdl);
        std::string path =
            testing::TempDir() + "coopdash-letterbox-" + std::to_string(::getpid()) + ".png";
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        ScreenPixels pixels = ScreenPixels::fromFile(path);
        std::filesystem::remove(path);
        return pixels;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> letterboxed;
};

bool black(engine::Color3 c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

TEST_F(LetterboxTest, PicturesLargerThanTheScreenStopAtItsEdgeOnWideAndTallOutputs) {
    struct Shape {
        const char* name;
        int width, height;
        int left, top; // the screen's corner in the output
    };
    // The sky picture is 320 × 640 points: it overflows the screen on every side.
    engine::Scene* scene = runScene();
    auto* sky = engine::Sprite::create("image/00.png");
    // Centred, the picture spans x -24..296 and y -80..560, so without clipping it would spill 24
    // pixels into each side bar and fill the 60-pixel bars above and below.
    sky->setPosition(136, 240);
    scene->addChild(sky);
    frames(1);
    // The bars share the spare space evenly: (400 - 272) / 2 = 64 and (600 - 480) / 2 = 60.
    for (Shape shape : {Shape{"wide", 400, 480, 64, 0}, Shape{"tall", 272, 600, 0, 60}}) {
        SCOPED_TRACE(shape.name);
        close();
        open(shape.width, shape.height,
             {static_cast<float>(shape.left), static_cast<float>(shape.top)});
        ScreenPixels pixels = show();

        long litInBars = 0;
        // Guards the other direction: a blank output, or clipping that cuts into the screen, would
        // leave the bars black and pass the first count.
        long darkInScreen = 0;
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                bool inScreen = x >= shape.left && x < shape.left + 272 && y >= shape.top &&
                                y < shape.top + 480;
                bool dark = black(pixels.at(x, y));
                // Each condition adds 0 or 1, so the totals are numbers of wrong pixels.
                litInBars += !inScreen && !dark;
                darkInScreen += inScreen && dark;
            }
        }
        EXPECT_EQ(litInBars, 0);
        EXPECT_EQ(darkInScreen, 0);
    }
}

} // namespace
