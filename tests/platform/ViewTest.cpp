// The design view: a fixed width and the height rounded up.

#include "platform/View.h"

#include <gtest/gtest.h>

namespace {

// Each case lays a 272 × 480 design on a screen and checks the visible size, the origin and the
// scale, which is the screen's width over 272.
TEST(ViewTest, FixedWidthKeepsTheDesignWidthAndRoundsTheHeightUp) {
    struct Case {
        float screenW, screenH, visibleH, pixelsPerPoint;
    };
    // At 1080 × 2400 the height is 2400 * 272 / 1080 = 604.4 points, so 605 shows rounding up, not
    // to the nearest.
    for (const Case& c :
         {Case{272, 480, 480, 1}, Case{544, 960, 480, 2}, Case{1080, 1920, 484, 1080.0f / 272},
          Case{720, 1280, 484, 720.0f / 272}, Case{1080, 2400, 605, 1080.0f / 272},
          Case{600, 800, 363, 600.0f / 272}}) {
        engine::View view("test", {c.screenW, c.screenH});
        view.setDesignResolution({272, 480}, engine::View::Policy::FixedWidth);
        EXPECT_EQ(view.visibleSize(), (engine::Size{272, c.visibleH}))
            << c.screenW << "x" << c.screenH;
        EXPECT_EQ(view.visibleOrigin(), (engine::Vec2{0, 0}));
        EXPECT_FLOAT_EQ(view.pixelsPerPoint(), c.pixelsPerPoint);
    }
}

} // namespace
