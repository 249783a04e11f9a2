// The bench's reading of repeated measurements: the median, the range that holds it, and the
// verdict a paired figure gets from them.

#include "FigureTable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

namespace bench {
namespace {

// 1, 2, ..., n in a shuffled order: the range's ends are then the ranks it keeps.
std::vector<double> ranks(int n) {
    std::vector<double> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1.0);
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    return values;
}

TEST(SpreadOf, KeepsTheRanksThatHoldTheMedianWithAChanceOf95PercentOrMore) {
    struct Case {
        int n;
        double low; // the rank of the least kept, and of the most kept from the top
    };
    // The k-th least and k-th most, for the largest k with 2 P(Bin(n, 1/2) <= k - 1) <= 0.05.
    const Case cases[] = {{1, 1}, {2, 1},  {5, 1},  {6, 1},  {8, 1},
                          {9, 2}, {11, 2}, {21, 6}, {31, 10}};
    for (const Case& c : cases) {
        Spread range = spreadOf(ranks(c.n));
        EXPECT_EQ(range.low, c.low) << c.n << " values";
        EXPECT_EQ(range.high, c.n + 1 - c.low) << c.n << " values";
    }
}

TEST(SpreadOf, NineStrayRoundsOfThirtyOneOnOneSideDoNotSetIt) {
    std::vector<double> rounds(22, 1.0);
    rounds.insert(rounds.end(), 9, 2.0); // a busy spell doubled nine rounds
    EXPECT_EQ(spreadOf(rounds).high, 1.0);
    rounds.front() = 2.0; // a tenth
    EXPECT_EQ(spreadOf(rounds).high, 2.0);
}

TEST(MedianOf, TheMiddleOrTheUpperOfTheMiddleTwo) {
    EXPECT_EQ(medianOf({3, 1, 2}), 2);
    EXPECT_EQ(medianOf({4, 1, 3, 2}), 3);
    EXPECT_EQ(medianOf({}), 0);
}

// A figure that took twice its floor's median time, though in every round it took 1.1 times the
// floor's of that round: the round's ratio is what it is judged by.
TEST(FigureVerdict, APairedFigureIsJudgedByItsRoundsRatios) {
    Figure figure;
    figure.ours = 2.0;
    figure.floor = 1.0;
    figure.goal = {Goal::Kind::RatioAtMost, 1.3, "≤ 1.3 × floor"};
    EXPECT_EQ(figure.verdict(), Verdict::NotMet) << "unpaired, the two medians decide";

    figure.pairedRatios.assign(31, 1.1);
    EXPECT_DOUBLE_EQ(*figure.ratio(), 1.1);
    EXPECT_EQ(figure.verdict(), Verdict::Met);

    // Eleven rounds of 31 over the goal reach into the range: this run cannot tell.
    std::fill_n(figure.pairedRatios.begin(), 11, 1.5);
    EXPECT_EQ(figure.verdict(), Verdict::Unclear);
    std::fill_n(figure.pairedRatios.begin(), 31, 1.5);
    EXPECT_EQ(figure.verdict(), Verdict::NotMet);

    figure.pairedRatios.assign(31, 1.1);
    figure.judgeable = false; // e.g. a speed measured while the machine was busy
    EXPECT_EQ(figure.verdict(), Verdict::Unclear);
}

// A goal with nothing measured to judge it by says so, whatever else the row holds.
TEST(FigureVerdict, AGoalWithNothingMeasuredIsUnmeasuredNeverMet) {
    Figure speed;
    speed.goal = {Goal::Kind::AtLeast, 5000, "≥ 5000 × real time"};
    EXPECT_EQ(speed.verdict(), Verdict::Unmeasured);
    speed.judgeable = false;
    EXPECT_EQ(speed.verdict(), Verdict::Unmeasured);

    Figure ratio;
    ratio.goal = {Goal::Kind::RatioAtMost, 1.3, "≤ 1.3 × floor"};
    ratio.ours = 1.0; // a floor that failed
    EXPECT_EQ(ratio.verdict(), Verdict::Unmeasured);

    Figure none;
    EXPECT_EQ(none.verdict(), Verdict::None) << "no goal: nothing to judge";
}

} // namespace
} // namespace bench
