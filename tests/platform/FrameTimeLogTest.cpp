// The frame time log: each interval in milliseconds, only when asked.

#include "platform/backends/FrameTimeLog.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<double> readTimes(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<double> times;
    for (double ms = 0; in >> ms;) {
        times.push_back(ms);
    }
    return times;
}

// The window's frame times: the first frame's delay from the opening, then each interval, in
// milliseconds; nothing at all without the variable.
TEST(FrameTimeLog, WritesEachIntervalInMillisecondsOnlyWhenAsked) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                       ("coopdash-frames-" + std::to_string(::getpid()));
    const std::uint64_t perMs = SDL_GetPerformanceFrequency() / 1000;
    const std::uint64_t opened = 1000 * perMs;
    ::unsetenv("COOPDASH_FRAME_TIMES");
    {
        engine::FrameTimeLog log(opened);
        log.presented(opened + 5 * perMs);
    }
    EXPECT_FALSE(std::filesystem::exists(file));

    ::setenv("COOPDASH_FRAME_TIMES", file.c_str(), 1);
    {
        engine::FrameTimeLog log(opened);
        for (std::uint64_t at : {40, 57, 90, 91}) {
            log.presented(opened + at * perMs);
        }
    }
    ::unsetenv("COOPDASH_FRAME_TIMES");
    std::vector<double> times = readTimes(file);
    ASSERT_EQ(times.size(), 4u);
    // Each value is the gap from the reading before, the first from the opening: 40 - 0 = 40, 57 -
    // 40 = 17, 90 - 57 = 33, 91 - 90 = 1.
    const double expected[] = {40, 17, 33, 1};
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i], expected[i], 0.01) << "line " << i + 1;
    }
    std::filesystem::remove(file);
}

} // namespace
