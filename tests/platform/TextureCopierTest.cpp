// A software renderer's own stretched and flipped copies (TextureCopier) against SDL's: the very
// same pixels over a picture, for whole pictures and parts of them, shrunk, stretched and scaled
// by the screen's whole number, flipped either way, tinted and faded, across the clip and out of
// the output, into a render target and from one, on the headless screen's pixel format and the
// window's. Once warm, a frame of such copies allocates nothing; copies no longer drawn go.
#include "platform/TextureCopier.h"

#include "platform/Assets.h"
#include "platform/Ref.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/widgets/ParticlePictures.h"
#include "support/EngineFixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef COUNTS_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

#ifdef COUNTS_ALLOCATIONS
// The allocations made while counting, through the address sanitizer's hooks (the test runs on
// one thread; SDL's software renderer draws on the caller's).
bool counting = false;
long allocations = 0;
void onMalloc(const volatile void*, std::size_t) {
    if (counting) {
        ++allocations;
    }
}
void onFree(const volatile void*) {}
const int hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#endif

struct CopyCase {
    const char* name;
    int scale;                  // pixels per point
    std::uint32_t screenFormat; // the headless surface's, or an X11 window's
};

// One copy of the frame, in points with y up: a whole picture (part.w == 0) or a part of one.
struct Copy {
    const char* picture;
    SDL_Rect part;
    engine::Vec2 at; // the copy's lower left corner
    float scale;
    bool flipX;
    bool flipY;
    engine::Color3 tint;
    float opacity;
};

constexpr engine::Color3 kWhite{255, 255, 255};
constexpr int kBar = 40; // points of letterbox bar left and right of the visible area

// Parts of the picture, the glyphs of the font atlas, pictures across the clip (into the bars,
// inside the output) and out of the output (above and below it).
const Copy kCopies[] = {
    {"image/Chickenrun_1.png", {}, {53.869f, 69.03f}, 1, false, false, kWhite, 1},
    {"image/Chickenrun_2.png", {}, {-7.75f, 244.5f}, 1, true, false, kWhite, 1},
    {"image/Chickenrun_2.png", {}, {150.3f, 200.1f}, 0.5f, false, true, kWhite, 0.8f},
    {"image/bird.png", {}, {188.7f, 399.49f}, 0.25f, false, false, {200, 120, 255}, 0.55f},
    {"image/bird.png", {}, {120.2f, 330.6f}, 0.37f, true, false, kWhite, 1},
    {"image/bird.png", {}, {30.5f, 455.3f}, 0.5f, false, false, kWhite, 1},
    {"image/egg.png", {}, {131.33f, 233.6f}, 1, true, true, kWhite, 0.35f},
    {"image/egg.png", {}, {266.2f, 100.7f}, 1, false, false, kWhite, 1},
    {"image/egg.png", {}, {-4.4f, 140.2f}, 2.3f, true, true, {255, 200, 90}, 1},
    // The same copy plain, faded and flipped, one after the other, as sparks of one size are.
    {"image/egg.png", {}, {100.2f, 300.7f}, 1.6f, false, false, kWhite, 1},
    {"image/egg.png", {}, {110.2f, 300.7f}, 1.6f, false, false, kWhite, 0.5f},
    {"image/egg.png", {}, {120.2f, 300.7f}, 1.6f, false, false, kWhite, 1},
    {"image/egg.png", {}, {130.2f, 300.7f}, 1.6f, true, false, kWhite, 1},
    {"image/key.png", {}, {-20.6f, 30.2f}, 1, false, false, kWhite, 1},
    {"image/key.png", {}, {250.1f, -30.4f}, 1, true, false, kWhite, 0.7f},
    {"image/button.png", {}, {40, 36.4f}, 1.5f, false, false, kWhite, 1},
    {"image/cloud1.png", {}, {-30.3f, 380.8f}, 0.77f, false, false, kWhite, 0.9f},
    {"fonts/futura-48.png", {2, 82, 31, 32}, {100.5f, 440.25f}, 0.5f, false, false, kWhite, 1},
    {"fonts/futura-48.png", {35, 82, 31, 32}, {116.1f, 440.25f}, 0.43f, false, false, kWhite, 1},
    {"fonts/futura-48.png",
     {68, 82, 31, 32},
     {130.7f, 441.2f},
     1.3f,
     true,
     false,
     {90, 255, 90},
     0.9f},
    {"fonts/futura-48.png", {101, 82, 31, 32}, {170.7f, 430.2f}, 1, false, true, kWhite, 1},
    {"fonts/futura-48.png", {134, 82, 31, 32}, {262.9f, 470.2f}, 0.9f, false, false, kWhite, 1},
    {"opaque key", {}, {200.4f, 180.9f}, 1.7f, false, false, {255, 180, 180}, 0.8f},
    {"opaque key", {}, {212.4f, 260.1f}, 1, true, false, kWhite, 1},
    {"opaque key", {3, 5, 40, 30}, {210.6f, 20.5f}, 0.6f, false, true, kWhite, 1},
};

class TextureCopierTest : public EngineTest, public testing::WithParamInterface<CopyCase> {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        EngineTest::SetUp();
        const int s = GetParam().scale;
        screen_ = SDL_CreateRGBSurfaceWithFormat(0, (272 + 2 * kBar) * s, 480 * s, 32,
                                                 GetParam().screenFormat);
        ASSERT_NE(screen_, nullptr) << SDL_GetError();
        sdl_ = SDL_CreateSoftwareRenderer(screen_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<engine::Renderer>(sdl_);
        for (const Copy& copy : kCopies) {
            load(copy.picture);
        }
        load("image/00.png");
        // A picture with no alpha channel, which SDL converts for its texture and, flipped, to
        // ARGB8888.
        SDL_Surface* key = IMG_Load(engine::Assets::resolve("image/key.png").c_str());
        ASSERT_NE(key, nullptr) << IMG_GetError();
        SDL_Surface* opaque = SDL_ConvertSurfaceFormat(key, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(key);
        pictures_["opaque key"] = engine::Texture::fromSurface(opaque, "opaque key");
        dot_ = engine::ParticlePictures::dot();
        target_ = engine::Texture::renderTarget(sdl_, 90 * s, 110 * s, {90, 110});
    }

    void TearDown() override {
        pictures_.clear();
        dot_ = nullptr;
        target_ = nullptr;
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(screen_);
        EngineTest::TearDown();
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    }

    void load(const std::string& name) {
        if (pictures_.count(name) != 0 || name == "opaque key") {
            return;
        }
        SDL_Surface* surface = IMG_Load(engine::Assets::resolve(name).c_str());
        ASSERT_NE(surface, nullptr) << name << ": " << IMG_GetError();
        pictures_[name] = engine::Texture::fromSurface(surface, name);
    }

    void draw(const Copy& copy) {
        // Found without making a string: the frame itself allocates nothing.
        engine::Texture& texture = *pictures_.find(copy.picture)->second;
        SDL_Rect part = copy.part.w > 0
                            ? copy.part
                            : SDL_Rect{0, 0, texture.pixelWidth(), texture.pixelHeight()};
        // A mirroring mapping flips, as a node's negative scale does.
        float w = static_cast<float>(part.w) * copy.scale;
        float h = static_cast<float>(part.h) * copy.scale;
        engine::Transform world{copy.flipX ? -copy.scale : copy.scale,
                                copy.flipY ? -copy.scale : copy.scale,
                                copy.at.x + (copy.flipX ? w : 0), copy.at.y + (copy.flipY ? h : 0)};
        renderer_->drawTextureRegion(
            texture, part.x, part.y, part.w, part.h, world,
            {{0, 0}, {static_cast<float>(part.w), static_cast<float>(part.h)}}, copy.tint,
            copy.opacity);
    }

    // A render target drawn into, upside down as a framebuffer is (not every frame: SDL plans
    // anew how to blend each kept copy into the other output, and allocates as it does).
    // Drawn again later with the chicken further right: the target is shown as it is now.
    void drawTarget(float chickenX = 4.2f) {
        renderer_->beginTarget(*target_);
        draw({"image/Chickenrun_2.png", {}, {chickenX, 3.7f}, 0.8f, false, false, kWhite, 1});
        draw({"fonts/futura-48.png",
              {2, 82, 31, 32},
              {50.5f, 80.3f},
              0.7f,
              false,
              false,
              kWhite,
              1});
        draw({"image/egg.png", {}, {60.5f, 10.3f}, 1, true, false, kWhite, 1});
        renderer_->endTarget();
    }

    // The frame: the sky over the visible area and past it, the copies, sparks of every size,
    // and the render target shown upright.
    void drawFrame() {
        const int s = GetParam().scale;
        renderer_->clear({30, 60, 90});
        renderer_->setViewport({0, 0}, {272, 480}, static_cast<float>(s),
                               {static_cast<float>(kBar * s), 0});
        engine::Texture& sky = *pictures_.find("image/00.png")->second;
        renderer_->drawTexture(sky, engine::Transform{1, 1, -24, -80}, sky.size(), false, false,
                               kWhite, 1);
        for (const Copy& copy : kCopies) {
            draw(copy);
        }
        for (int i = 0; i < 32; ++i) {
            float size = 0.6f + 0.7f * static_cast<float>(i);
            engine::Vec2 at{8.3f * static_cast<float>(i) - 6,
                            150 + 9.7f * static_cast<float>(i % 7)};
            renderer_->drawTexture(*dot_, engine::Transform{1, 1, at.x, at.y}, {size, size}, false,
                                   false,
                                   {static_cast<std::uint8_t>(255 - 7 * i), 200,
                                    static_cast<std::uint8_t>(60 + 6 * i)},
                                   0.35f + 0.02f * static_cast<float>(i));
        }
        renderer_->drawTexture(*target_, engine::Transform{1, 1, 170.5f, 240.2f}, {90, 110}, false,
                               true, kWhite, 0.9f);
        SDL_RenderPresent(sdl_);
    }

    // The screen's pixels, RGB only.
    std::vector<std::uint32_t> shot() const {
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(screen_->w) * static_cast<std::size_t>(screen_->h));
        for (int y = 0; y < screen_->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(screen_->pixels) + y * screen_->pitch);
            for (int x = 0; x < screen_->w; ++x) {
                std::uint8_t r, g, b;
                SDL_GetRGB(row[x], screen_->format, &r, &g, &b);
                pixels.push_back((static_cast<std::uint32_t>(r) << 16) |
                                 (static_cast<std::uint32_t>(g) << 8) | b);
            }
        }
        return pixels;
    }

    SDL_Surface* screen_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
    std::map<std::string, engine::RefPtr<engine::Texture>, std::less<>> pictures_;
    engine::RefPtr<engine::Texture> dot_;
    engine::RefPtr<engine::Texture> target_;
};

TEST_P(TextureCopierTest, DrawsTheSamePixelsAsSdlsOwnCopies) {
    drawTarget();
    drawFrame();
    drawTarget(12.7f);
    drawFrame();
    const std::vector<std::uint32_t> own = shot();
    renderer_->setOwnCopies(false);
    drawTarget(12.7f);
    drawFrame();
    const std::vector<std::uint32_t> bySdl = shot();
    ASSERT_EQ(own.size(), bySdl.size());
    long differing = 0;
    std::string first;
    long drawn = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        drawn += own[i] != 0x1E3C5Au; // the clear colour
        if (own[i] != bySdl[i] && differing++ == 0) {
            char what[96];
            std::snprintf(what, sizeof what, " (the first at %d, %d: %06X, SDL's %06X)",
                          static_cast<int>(i % static_cast<std::size_t>(screen_->w)),
                          static_cast<int>(i / static_cast<std::size_t>(screen_->w)), own[i],
                          bySdl[i]);
            first = what;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differ" << first;
    EXPECT_GT(drawn, static_cast<long>(own.size()) / 2) << "the frame was hardly drawn";
}

TEST_P(TextureCopierTest, AWarmFrameAllocatesNothing) {
#ifndef COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
#else
    ASSERT_NE(hooked, 0);
    drawTarget();
    drawFrame(); // uploads, scaled copies and scratch textures made
    counting = true;
    allocations = 0;
    drawFrame();
    const long own = allocations;
    renderer_->setOwnCopies(false);
    allocations = 0;
    drawFrame();
    const long bySdl = allocations;
    counting = false;
    EXPECT_EQ(own, 0);
    EXPECT_GT(bySdl, 0) << "SDL's own copies make temporary surfaces, which the count must see";
#endif
}

TEST_P(TextureCopierTest, KeepsTheCopiesFramesDrawAndDropsThoseNoLongerDrawn) {
    const int s = GetParam().scale;
    auto frameWithoutCopies = [&] {
        renderer_->setViewport({0, 0}, {272, 480}, static_cast<float>(s),
                               {static_cast<float>(kBar * s), 0});
    };
    drawTarget();
    drawFrame();
    const std::size_t kept = renderer_->keptCopies();
    EXPECT_GT(kept, std::size(kCopies) / 2);
    drawFrame();
    EXPECT_EQ(renderer_->keptCopies(), kept) << "the same frame again makes no new copies";
    drawTarget(12.7f);
    drawFrame();
    EXPECT_EQ(renderer_->keptCopies(), kept) << "the copy of the target as it was goes";
    for (long i = 0; i < engine::TextureCopier::kKeptFrames - 8; ++i) {
        frameWithoutCopies();
    }
    drawFrame();
    EXPECT_EQ(renderer_->keptCopies(), kept) << "copies drawn lately are kept";
    for (long i = 0; i < engine::TextureCopier::kKeptFrames + 64; ++i) {
        frameWithoutCopies();
    }
    EXPECT_EQ(renderer_->keptCopies(), 0u) << "copies not drawn for a while go";
}

INSTANTIATE_TEST_SUITE_P(Screens, TextureCopierTest,
                         testing::Values(CopyCase{"one", 1, SDL_PIXELFORMAT_ARGB8888},
                                         CopyCase{"two", 2, SDL_PIXELFORMAT_ARGB8888},
                                         CopyCase{"three", 3, SDL_PIXELFORMAT_ARGB8888},
                                         CopyCase{"twoInAWindow", 2, SDL_PIXELFORMAT_RGB888}),
                         [](const testing::TestParamInfo<CopyCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
