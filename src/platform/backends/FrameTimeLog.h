// The moments the window presents its frames, written to COOPDASH_FRAME_TIMES when set.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// When the environment names a file in COOPDASH_FRAME_TIMES, the window notes the moment each
// frame is presented and, as it closes, writes the intervals between them to that file, one a
// line in milliseconds (the first line: the first frame's time since the window opened). For
// measuring the window as it is played; costs nothing when unset, and allocates nothing per
// frame when set (room for two hours of frames is taken at once).
class FrameTimeLog {
public:
    // Reads the variable; opened: the moment the window opened, on SDL's performance counter.
    explicit FrameTimeLog(std::uint64_t opened);
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    void presented(std::uint64_t now) {
        if (on_ && times_.size() < times_.capacity()) {
            times_.push_back(now);
        }
    }

private:
    bool on_ = false;
    std::string path_;
    std::uint64_t opened_ = 0;
    std::vector<std::uint64_t> times_;
};

} // namespace engine
