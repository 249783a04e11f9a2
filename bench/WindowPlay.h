// The window as it is played: frame times, missed frames, memory and allocations.

#pragma once

#include <cstddef>
#include <string>

namespace bench {

class FigureTable;

// What the window's floor replays: a draw list file (writeWindowFloorList) and its calls.
struct FloorList {
    std::string path;
    std::size_t calls = 0;
};

// The window as it is played: script (tools/window-play-bench.sh) plays level 9 in the window
// built in buildDir for seconds at each of scales ("2 3"), beside the bare SDL loop replaying
// floor's frame, and the rows say the frame-time distribution (ms), the missed frames, the
// peak resident memory and the heap allocations a frame of each.
void measureWindowPlay(const std::string& script, const std::string& buildDir, int seconds,
                       const std::string& scales, const FloorList& floor, FigureTable& table);

} // namespace bench
