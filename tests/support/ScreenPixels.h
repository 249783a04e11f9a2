/*
 * Turns a screenshot into a tightly packed RGB array that tests can probe by pixel or compare
 * whole. A grab goes through a temporary PNG, which is removed once its pixels are in memory.
 */
#pragma once

// Reading the headless screen's pixels in tests.

#include "platform/Geometry.h"
#include "platform/backends/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What the headless screen shows, as RGB pixels with a top-left origin.
class ScreenPixels {
public:
    // Takes a screenshot now and reads it back.
    static ScreenPixels grab(engine::HeadlessBackend& backend) {
        // The process id keeps test processes running side by side from overwriting each other's
        // screenshot.
        std::string path =
            testing::TempDir() + "coopdash-screen-" + std::to_string(::getpid()) + ".png";
        std::string error;
        EXPECT_TRUE(backend.screenshot(path, error)) << error;
        ScreenPixels pixels = fromFile(path);
        std::filesystem::remove(path);
        return pixels;
    }

    static ScreenPixels fromFile(const std::string& path) {
        ScreenPixels pixels;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
        // EXPECT_NE records the failure but does not return, so an unreadable file ends here as a
        // 0 by 0 image.
        if (loaded == nullptr) {
            return pixels;
        }
        // RGBA32 fixes the byte order as R, G, B, A on any machine; the copy below relies on it to
        // drop alpha.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        pixels.width_ = rgba->w;
        pixels.height_ = rgba->h;
        const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            // Steps by pitch, since SDL may pad rows beyond w * 4 bytes.
            const std::uint8_t* row = bytes + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                pixels.rgb_.insert(pixels.rgb_.end(), row + x * 4, row + x * 4 + 3);
            }
        }
        SDL_FreeSurface(rgba);
        return pixels;
    }

    engine::Color3 at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is off the screen";
            return {};
        }
        // In a 272 wide image, at(2, 1) starts at (1 * 272 + 2) * 3 = 822.
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        3;
        return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
    }
    int width() const { return width_; }
    int height() const { return height_; }
    friend bool operator==(const ScreenPixels& a, const ScreenPixels& b) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgb_;
};
