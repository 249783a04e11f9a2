// Writing PNG files: pictures read back exactly, and failures with their reason.

#include "platform/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The pixels of a surface as ARGB words, row by row.
std::vector<std::uint32_t> argbOf(SDL_Surface* surface) {
    // Both sides of a comparison go through the same 32-bit format, so an ABGR surface and
    // whatever layout the loader returns yield comparable words. The conversion makes a new
    // surface, freed below; the caller still owns the one passed in.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < argb->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so the row start is found on
        // a byte pointer before the cast. Copying just w words leaves any row padding out of the
        // comparison.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return pixels;
}

class PngWriterTest : public testing::Test {
protected:
    // The process id keeps test programs running at the same time off each other's file. All cases
    // of one test write over this same path.
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                 ("coopdash-png-" + std::to_string(::getpid()) + ".png");
    // Removing a path that does not exist is no error, which matters for a test that never creates
    // the file.
    void TearDown() override { std::filesystem::remove(file); }
};

// What is written reads back as the very pixels, alpha included, whatever the size and the
// surface's own pixel format, at every compression level.
TEST_F(PngWriterTest, APictureReadsBackPixelForPixel) {
    struct Case {
        int width, height;
        Uint32 format;
        int level;
    };
    // The last case has no alpha channel: the alpha given to SDL_MapRGBA is dropped there, and
    // both sides compare as opaque.
    for (Case c :
         {Case{1, 1, SDL_PIXELFORMAT_ARGB8888, 1}, Case{3, 2, SDL_PIXELFORMAT_ABGR8888, 1},
          Case{272, 480, SDL_PIXELFORMAT_ARGB8888, 1}, Case{33, 17, SDL_PIXELFORMAT_ARGB8888, 9},
          Case{33, 17, SDL_PIXELFORMAT_RGB888, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", level " +
                     std::to_string(c.level));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, c.format);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                auto* pixel =
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     y * surface->pitch) +
                    x;
                *pixel = SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 7),
                                     static_cast<Uint8>(y * 13), static_cast<Uint8>(x ^ y),
                                     static_cast<Uint8>(255 - (x + y) % 200));
            }
        }
        engine::PngWriter writer(c.level);
        std::string why;
        ASSERT_TRUE(writer.write(surface, file.string(), why)) << why;
        SDL_Surface* read = IMG_Load(file.c_str());
        ASSERT_NE(read, nullptr) << IMG_GetError();
        EXPECT_EQ(read->w, c.width);
        EXPECT_EQ(read->h, c.height);
        EXPECT_EQ(argbOf(read), argbOf(surface));
        SDL_FreeSurface(read);
        SDL_FreeSurface(surface);
    }
}

TEST_F(PngWriterTest, AFileThatCannotBeWrittenInFullIsAFailureWithItsReason) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    engine::PngWriter writer;
    // The first path fails when the file is opened. The second opens normally and refuses the data
    // with a full-disk error, so it fails only if write results are checked.
    for (const char* path : {"/nonexistent/folder/shot.png", "/dev/full"}) {
        std::string why;
        EXPECT_FALSE(writer.write(surface, path, why)) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
    SDL_FreeSurface(surface);
}

} // namespace
