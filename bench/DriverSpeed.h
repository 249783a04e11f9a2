// How fast the scenario driver plays, in simulated seconds per wall second.

#pragma once

#include "LevelRun.h"

#include <string>
#include <vector>

namespace bench {

class FigureTable;

// How fast the scenario driver plays: simulated seconds per processor second of a whole process
// (`coopdash --headless --script FILE`, game, the program found beside the bench's folder) for a
// script that launches the game, opens a level through the menus and plays minutes of the bot's
// input, restarting the level from its end panel each time it ends. For levels 9 and 1, against
// the level's physics floor: the bare Chipmunk replay of the same starts, in this process. Then
// the 9th of runs (one recorded minute) with a screenshot a second, a whole process too. Each
// figure is the median of repeats interleaved runs, with their range; a script the driver
// refuses, or a bot that stops playing, is one of the problems.
// The script the level's whole-process figure plays, recorded in this process (one game session
// at a time).
std::string driverScript(int level, long minutes);

void measureDriverSpeed(const std::string& game, const std::vector<LevelRun>& runs, long minutes,
                        int repeats, FigureTable& table, std::vector<std::string>& problems);

} // namespace bench
