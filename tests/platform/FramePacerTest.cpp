// The frame pacer: sixty frames a second whatever the callbacks' rate, no burst after a stall.

#include "platform/backends/FramePacer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double kInterval = 1.0 / 60;

// Calls the pacer `count` times, `gap` seconds apart plus the jitter of each call in turn, and
// returns how many frames each call made due.
std::vector<int> pace(engine::FramePacer& pacer, double& now, int count, double gap,
                      const std::vector<double>& jitter = {0}) {
    std::vector<int> due;
    for (int i = 0; i < count; ++i) {
        due.push_back(pacer.due(now + jitter[i % jitter.size()], kInterval));
        now += gap;
    }
    return due;
}

int total(const std::vector<int>& due) {
    int sum = 0;
    for (int frames : due) {
        sum += frames;
    }
    return sum;
}

TEST(FramePacer, RunsSixtyFramesASecondWhateverTheCallbacksRate) {
    struct Case {
        const char* name;
        double gap;
        std::vector<double> jitter;
        int most; // frames one call may make due
    };
    for (const Case& c : {
             Case{"60 Hz display", 1.0 / 60, {0}, 1},
             Case{"60 Hz, a little early and late", 1.0 / 60, {0, -0.0015, 0.0012, 0.0004}, 1},
             Case{"120 Hz display", 1.0 / 120, {0}, 1},
             Case{"144 Hz display", 1.0 / 144, {0}, 1},
             Case{"30 Hz display", 1.0 / 30, {0}, 2},
         }) {
        engine::FramePacer pacer;
        double now = 100;
        int calls = static_cast<int>(std::lround(10 / c.gap));
        std::vector<int> due = pace(pacer, now, calls, c.gap, c.jitter);
        EXPECT_EQ(due.front(), 1) << c.name << ": the first frame is due at once";
        // One at once, then one for each 1/60 s from the first call to the last.
        double elapsed = (calls - 1) * c.gap;
        EXPECT_NEAR(total(due), 1 + elapsed * 60, 1) << c.name;
        for (int frames : due) {
            EXPECT_LE(frames, c.most) << c.name;
        }
    }
}

TEST(FramePacer, AStallOrAnAbsenceIsNotMadeUpWithABurstOfFrames) {
    engine::FramePacer pacer;
    double now = 0;
    pace(pacer, now, 60, kInterval);
    EXPECT_EQ(pacer.due(now + 2, kInterval), 15) << "a quarter of a second at most";

    pacer.restart();
    EXPECT_EQ(pacer.due(now + 500, kInterval), 1) << "after a restart the time away is not owed";
    EXPECT_EQ(pacer.due(now + 500 + kInterval, kInterval), 1);
    EXPECT_EQ(pacer.due(now + 499, kInterval), 0) << "a clock that goes back owes nothing";
    EXPECT_EQ(pacer.due(now + 600, 0), 0) << "no interval, no frames (and no endless loop)";
}

} // namespace
