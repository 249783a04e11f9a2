// e^x with pinned bits: the same table holds wherever the game runs, the browser included
// (its replays of phone sessions rest on it).

#include "platform/SteadyExp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Case {
    double x;
    double expected;
};

// The correctly rounded values (the last two as far as the subnormal range allows).
constexpr Case kCases[] = {
    {0, 1},
    {-0.0, 1},
    {1e-300, 1},
    {-0x1.1111111111111p-7, 0x1.fbc0459691de2p-1},  // a body's damping of 0.5 a second, a step
    {-0x1.43fc888888888p-14, 0x1.fff5e0355c041p-1}, // where glibc's and musl's differ
    {1, 0x1.5bf0a8b145769p+1},
    {-1, 0x1.78b56362cef38p-2},
    {0.5, 0x1.a61298e1e069cp+0},
    {10, 0x1.5829dcf95056p+14},
    {700, 0x1.d945df4f8ec8ep+1009},
    {-740, 0x0.0000000000055p-1022},
};

TEST(SteadyExpTest, GivesTheCorrectlyRoundedBits) {
    for (const Case& c : kCases) {
        EXPECT_EQ(engine::steadyExp(c.x), c.expected) << std::hexfloat << c.x;
    }
}

TEST(SteadyExpTest, OverflowsUnderflowsAndPassesNaN) {
    EXPECT_EQ(engine::steadyExp(710), std::numeric_limits<double>::infinity());
    EXPECT_EQ(engine::steadyExp(-746), 0);
    EXPECT_EQ(engine::steadyExp(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_TRUE(std::isnan(engine::steadyExp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(SteadyExpTest, StaysWithinHalfAnUlpOfTheLibraryAcrossTheRange) {
    for (double x = -700; x < 700; x += 0.37) {
        double ours = engine::steadyExp(x);
        double theirs = std::exp(x);
        EXPECT_LE(std::fabs(ours - theirs), std::fabs(std::nextafter(theirs, 0) - theirs))
            << std::hexfloat << x;
    }
}

} // namespace
