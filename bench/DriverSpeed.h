// How fast the scenario driver plays, in simulated seconds per wall second.

#pragma once

#include "LevelRun.h"

#include <string>
#include <vector>

namespace bench {

class FigureTable;

// How fast the scenario driver plays: simulated seconds per wall second for a script that
// launches the game, opens a level through the menus and plays the bot's input. For levels 9
// and 1, minutes simulated minutes as a whole process (`coopdash --headless --script FILE`,
// game, the program found beside the bench's folder), against the level's physics floor: the
// bare Chipmunk replay of the same minutes, in this process. Then in this process, the 9th
// of runs (one recorded minute) with a screenshot a second. Each figure is the median of
// repeats interleaved runs, with their range; a script the driver refuses is one of the
// problems.
// The script the whole-process figure plays for level: the menus to it, then minutes of the
// bot's play, recorded in this process (one game session at a time).
std::string driverScript(int level, long minutes);

void measureDriverSpeed(const std::string& game, const std::vector<LevelRun>& runs, long minutes,
                        int repeats, FigureTable& table, std::vector<std::string>& problems);

} // namespace bench
