// The window as it is played: frame times, missed frames, memory and allocations.

#pragma once

#include <string>

namespace bench {

class FigureTable;

// The window as it is played: script (tools/window-play-bench.sh) plays level 9 in the window
// built in buildDir for seconds at each of scales ("2 3"), beside the bare SDL loop, and the
// rows say the frame-time distribution (ms), the missed frames, the peak resident memory and
// the heap allocations a frame of each.
void measureWindowPlay(const std::string& script, const std::string& buildDir, int seconds,
                       const std::string& scales, FigureTable& table);

} // namespace bench
