#include "support/EngineFixture.h"

#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/widgets/RenderTarget.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {

// The colour of one pixel of a PNG file.
SDL_Color pixelOf(const std::string& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Color color{0, 0, 0, 0};
    if (loaded == nullptr) {
        return color;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    color = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    SDL_FreeSurface(surface);
    return color;
}

class RenderTargetTest : public EngineTest {
protected:
    std::string shot(const std::string& name) {
        std::string path = (std::filesystem::temp_directory_path() / ("coopdash-rt-" + name + ".png")).string();
        std::string error;
        EXPECT_TRUE(backend->screenshot(path, error)) << error;
        return path;
    }
};

TEST_F(RenderTargetTest, ASnapshotFlippedVerticallyShowsTheSceneUpright) {
    // Something asymmetric: the red bird tint high up on the left, the sky below.
    engine::Scene* scene = runScene();
    auto* sky = engine::Sprite::create("image/00.png");
    sky->setPosition(136, 240);
    scene->addChild(sky);
    auto* lock = engine::Sprite::create("image/lock.png");
    lock->setPosition(40, 420);
    lock->setColor({255, 0, 0});
    scene->addChild(lock);
    frames(1);
    std::string original = shot("original");

    auto* target = engine::RenderTarget::create(272, 480);
    target->begin();
    target->visit(scene);
    target->end();
    auto* snapshot = engine::Sprite::createWithTexture(target->getTexture());
    snapshot->setPosition(136, 240);
    snapshot->setFlippedY(true);
    auto* still = engine::Scene::create();
    still->addChild(snapshot);
    eng().runWithScene(still);
    frames(1);
    std::string copy = shot("copy");

    EXPECT_EQ(snapshot->describe()["image"], "render-target");
    EXPECT_EQ(snapshot->getContentSize(), (engine::Size{272, 480}));
    for (auto [x, y] : {std::pair{40, 60}, std::pair{30, 50}, std::pair{200, 400}, std::pair{136, 240}}) {
        SDL_Color a = pixelOf(original, x, y);
        SDL_Color b = pixelOf(copy, x, y);
        EXPECT_NEAR(a.r, b.r, 2) << x << "," << y;
        EXPECT_NEAR(a.g, b.g, 2) << x << "," << y;
        EXPECT_NEAR(a.b, b.b, 2) << x << "," << y;
    }
    std::filesystem::remove(original);
    std::filesystem::remove(copy);
}

} // namespace
