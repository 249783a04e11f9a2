// Noting present times on SDL's performance counter and writing their intervals at close.

#include "platform/backends/FrameTimeLog.h"

#include "platform/Log.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// Keeps raw counter values in memory while the window runs and leaves the conversion and the file
// to the destructor, so writing does not disturb the frames being measured.
constexpr std::size_t kMostFrames = 2 * 60 * 60 * 60; // two hours at 60 frames a second
} // namespace

FrameTimeLog::FrameTimeLog(std::uint64_t opened) : opened_(opened) {
    const char* path = std::getenv("COOPDASH_FRAME_TIMES");
    if (path == nullptr || *path == '\0') {
        return;
    }
    on_ = true;
    path_ = path;
    // This capacity is also the limit that presented checks; later frames are dropped.
    times_.reserve(kMostFrames);
}

FrameTimeLog::~FrameTimeLog() {
    if (!on_) {
        return;
    }
    std::FILE* out = std::fopen(path_.c_str(), "w");
    if (out == nullptr) {
        Log::warn("cannot write the frame times to " + path_);
        return;
    }
    const double perMillisecond = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    std::uint64_t before = opened_;
    for (std::uint64_t time : times_) {
        // With a counter of 10,000,000 ticks a second, 166,667 ticks print as 16.667.
        std::fprintf(out, "%.3f\n", static_cast<double>(time - before) / perMillisecond);
        before = time;
    }
    // Closing flushes buffered lines, so a full disk may show up only here.
    if (std::fclose(out) != 0) {
        Log::warn("cannot write the frame times to " + path_);
    }
}

} // namespace engine
