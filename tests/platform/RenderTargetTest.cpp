// Snapshots of the screen, upright.

#include "platform/widgets/RenderTarget.h"

#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {

// Draws a scene to the screen, draws it again into a render target, then shows that target's
// texture as a sprite in a second scene and compares the two screens. The pixels of the first
// screen must be taken before the second scene runs, since both come from the same backend.
class RenderTargetTest : public EngineTest {
protected:
    // Reads what the backend shows now, so a frame has to run after a scene change before calling
    // it.
    ScreenPixels shot() { return ScreenPixels::grab(*backend); }
};

TEST_F(RenderTargetTest, ASnapshotFlippedVerticallyShowsTheSceneUpright) {
    // Something asymmetric: a red padlock high up on the left, the sky below.
    engine::Scene* scene = runScene();
    auto* sky = engine::Sprite::create("image/00.png");
    sky->setPosition(136, 240);
    scene->addChild(sky);
    auto* lock = engine::Sprite::create("image/lock.png");
    lock->setPosition(40, 420);
    lock->setColor({255, 0, 0});
    scene->addChild(lock);
    frames(1);
    ScreenPixels original = shot();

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
    ScreenPixels copy = shot();

    EXPECT_EQ(snapshot->describe()["image"], "render-target");
    EXPECT_EQ(snapshot->getContentSize(), (engine::Size{272, 480}));
    // Samples count y from the top while nodes count it from the bottom: the padlock at y 420 is
    // found at 480 - 420 = 60. Without the flip that sample would show sky.
    for (auto [x, y] :
         {std::pair{40, 60}, std::pair{30, 50}, std::pair{200, 400}, std::pair{136, 240}}) {
        engine::Color3 a = original.at(x, y);
        engine::Color3 b = copy.at(x, y);
        // A tolerance of 2 absorbs rounding from drawing the picture twice.
        EXPECT_NEAR(a.r, b.r, 2) << x << "," << y;
        EXPECT_NEAR(a.g, b.g, 2) << x << "," << y;
        EXPECT_NEAR(a.b, b.b, 2) << x << "," << y;
    }
}

} // namespace
