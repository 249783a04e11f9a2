// A software renderer draws whole pictures scaled linearly (as the window does) by a whole
// number from their scaled copies: the very pixels SDL's own scaled copies give, at any position,
// flip, tint and opacity.
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/View.h"
#include "platform/widgets/BitmapLabel.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL.h>

namespace {

struct ScaleCase {
    const char* name;
    int scale;
    const char* quality; // SDL's scale quality hint: how the pictures are stretched
};

// Runs the whole engine once per ScaleCase. The screen size and the hint both come from the
// parameter and have to be in place when the engine is set up.
class ScaledCopiesTest : public EngineTest, public testing::WithParamInterface<ScaleCase> {
protected:
    // A whole multiple of the design size, so that a point covers a whole number of pixels: 544 ×
    // 960 for a scale of 2.
    engine::Size screenSize() const override {
        return {272.0f * static_cast<float>(GetParam().scale),
                480.0f * static_cast<float>(GetParam().scale)};
    }
    void SetUp() override {
        // Set before the engine starts, because SDL looks at this hint when a texture is created;
        // textures made earlier would keep another scaling.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, GetParam().quality);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Hints belong to the whole process, so a later test would inherit this one.
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    }
};

TEST_P(ScaledCopiesTest, DrawTheSamePixelsAsSdlsScaledCopies) {
    // The phone's design size on a screen GetParam().scale times as wide: as the game sets it.
    eng().getView()->setDesignResolution({272, 480}, engine::View::Policy::FixedWidth);
    ASSERT_EQ(eng().getView()->pixelsPerPoint(), static_cast<float>(GetParam().scale));
    engine::Scene* scene = runScene();
    struct Placed {
        const char* picture;
        engine::Vec2 at;
        bool flipped;
        engine::Color3 tint;
        std::uint8_t opacity;
        float scale;
    };
    // The fractional positions make pictures start between whole pixels. The last entry adds a
    // scale of its own, 1.5, to that of the screen.
    for (Placed p :
         {Placed{"image/Chickenrun_1.png", {101.869f, 125.03f}, false, {255, 255, 255}, 255, 1},
          Placed{"image/Chickenrun_2.png", {40.25f, 300.5f}, true, {255, 255, 255}, 255, 1},
          Placed{"image/bird.png", {200.7f, 411.49f}, false, {200, 120, 255}, 140, 1},
          Placed{"image/egg.png", {136.33f, 240.1f}, true, {255, 255, 255}, 90, 1},
          Placed{"image/button.png", {136, 60.4f}, false, {255, 255, 255}, 255, 1.5f}}) {
        auto* sprite = engine::Sprite::create(p.picture);
        sprite->setPosition(p.at);
        sprite->setFlippedX(p.flipped);
        sprite->setColor(p.tint);
        sprite->setOpacity(p.opacity);
        sprite->setScale(p.scale);
        scene->addChild(sprite);
    }
    auto* label = engine::BitmapLabel::create("1234", "fonts/futura-48.fnt");
    label->setPosition(136.5f, 440.25f);
    scene->addChild(label);
    frames(1);

    // No frame runs between the two grabs, so the scene is in the same state for both and the
    // switch is what sets them apart. It is turned on again afterwards.
    ScreenPixels scaled = ScreenPixels::grab(*backend);
    eng().renderer()->setScaledCopies(false);
    ScreenPixels bySdl = ScreenPixels::grab(*backend);
    eng().renderer()->setScaledCopies(true);
    int differing = 0;
    std::string first;
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x) {
            engine::Color3 a = scaled.at(x, y);
            engine::Color3 b = bySdl.at(x, y);
            // The count goes up for differing pixels alone, because && skips it for equal ones. It
            // yields the old value, so the position is noted at the first difference, going row by
            // row from the top.
            if ((a.r != b.r || a.g != b.g || a.b != b.b) && differing++ == 0) {
                first = " (the first at " + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differ" << first;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledCopiesTest,
                         testing::Values(ScaleCase{"two", 2, "linear"},
                                         ScaleCase{"three", 3, "linear"}),
                         [](const testing::TestParamInfo<ScaleCase>& param) {
                             // Becomes part of the test's name, where GoogleTest accepts letters,
                             // digits and underscores but no spaces or other signs.
                             return std::string(param.param.name);
                         });

} // namespace
