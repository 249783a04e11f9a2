// Level 9's busiest frame written as a draw list file, for the window's floor to replay.

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct LevelRun;

// Records the busiest drawn frame (level 9's fireworks) from run, level 9's, and writes it to
// path as a draw list file (floors/DrawListFile.h) for tools/bare_window.cpp to replay in the
// window: pictures named by their files under the assets folder, and those the game made in
// memory saved beside path as PATH_STEM-made-ID.png. Then checks that the file reads back to
// the very calls recorded and that, its pictures loaded from their files, it draws the engine's
// very picture. Returns the number of calls, or 0 with the reason in problems.
std::size_t writeWindowFloorList(const LevelRun& run, const std::string& path,
                                 std::vector<std::string>& problems);

} // namespace bench
