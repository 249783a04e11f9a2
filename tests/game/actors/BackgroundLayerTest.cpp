// The sky behind every level, and the background without its picture.

#include "actors/BackgroundLayer.h"

#include "game/actors/ActorFixture.h"
#include "platform/View.h"

namespace {

// The tests build the background layer on screens of different shapes and check that its single
// sky sprite sits unscaled in the middle of the visible area. Each case gives the pixel size the
// engine starts with and the size in points expected once the fixed-width design resolution is
// set. The last test needs no case and looks at the layer when its picture cannot be found.
struct BackgroundCase {
    const char* name;
    engine::Size screen;      // pixels
    engine::Size visibleSize; // points, the design width being 272
    engine::Vec2 centre;
};

class BackgroundLayerTest : public ActorTest, public testing::WithParamInterface<BackgroundCase> {
    engine::Size screenSize() const override { return GetParam().screen; }
};

TEST_P(BackgroundLayerTest, TheSkyIsCentredInTheVisibleAreaAtItsOwnSize) {
    // The width stays 272 points and the height follows the screen's shape: 1920 * 272 / 1080 is
    // about 483.6, expected as 484, with the centre at 242.
    eng().getView()->setDesignResolution({272, 480}, engine::View::Policy::FixedWidth);
    ASSERT_EQ(eng().getVisibleSize(), GetParam().visibleSize);
    auto* layer = coopdash::BackgroundLayer::create();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getChildren().size(), 1u);
    engine::Node* sky = layer->getChildren()[0];
    EXPECT_EQ(picture(sky), "image/00.png");
    EXPECT_EQ(sky->getPosition(), GetParam().centre);
    EXPECT_EQ(sky->getScaleX(), 1);
    EXPECT_EQ(sky->getTag(), engine::Node::kNoTag);
    EXPECT_EQ(sky->getLocalZOrder(), 0);
    EXPECT_EQ(layer->getPosition(), (engine::Vec2{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackgroundLayerTest,
    testing::Values(BackgroundCase{"tall", {272, 544}, {272, 544}, {136, 272}},
                    BackgroundCase{"phone", {1080, 1920}, {272, 484}, {136, 242}}),
    [](const testing::TestParamInfo<BackgroundCase>& screen) { return screen.param.name; });

// Without its picture the layer stays empty rather than holding an empty sprite.
TEST_F(ActorTest, WithoutTheSkyPictureTheBackgroundIsEmpty) {
    // Has to precede create(), which is where the layer looks for its picture.
    engine::Assets::setRoot(testing::TempDir() + "no-assets-here");
    auto* layer = coopdash::BackgroundLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(warningsContaining("image/00.png"), 1);
}

} // namespace
