#include "level/ShieldBlink.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using coopdash::ShieldBlink;

// The opacities of the frames from..to (1-based: the first step after start is frame 1).
std::vector<int> opacities(ShieldBlink& blink, int from, int to) {
    std::vector<int> seen;
    for (int frame = 1; frame <= to; ++frame) {
        int opacity = blink.step();
        if (frame >= from) {
            seen.push_back(opacity);
        }
    }
    return seen;
}

TEST(ShieldBlinkTest, FullUntilTheLastSecondAndAHalfThenBlinkingByTenthsOfASecond) {
    constexpr int F = ShieldBlink::kFull;
    constexpr int D = ShieldBlink::kDim;
    ShieldBlink blink;
    blink.start(6, false); // 360 frames
    EXPECT_EQ(opacities(blink, 269, 283),
              (std::vector<int>{F, D, D, D, D, D, D, F, F, F, F, F, F, D, D}));
    ShieldBlink never;
    EXPECT_EQ(opacities(never, 1, 2), (std::vector<int>{F, F})) << "never started: whole";
}

TEST(ShieldBlinkTest, AShieldAlreadyOnKeepsItsEndAndANewOneCountsAgain) {
    ShieldBlink blink;
    blink.start(6, false);
    opacities(blink, 1, 100);
    blink.start(10, true); // a surprise's shield while one is on: its timer is not made longer
    EXPECT_EQ(opacities(blink, 170, 170), std::vector<int>{ShieldBlink::kDim});
    blink.start(2, false); // a new shield once that one ended: 120 frames, the blink from the 30th
    EXPECT_EQ(opacities(blink, 1, 29), std::vector<int>(29, ShieldBlink::kFull));
    EXPECT_EQ(opacities(blink, 1, 1), std::vector<int>{ShieldBlink::kDim});
}

} // namespace
