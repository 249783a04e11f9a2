#pragma once

#include "LevelRun.h"

#include <string>
#include <vector>

namespace bench {

class FigureTable;

// How fast the scenario driver plays: simulated seconds per wall second for a script that
// launches the game, opens the run's level through the menus and plays the run's input,
// without screenshots and with one a second. Each figure is the best of repeats runs; a script
// the driver refuses is one of the problems.
void measureDriverSpeed(const LevelRun& run, int repeats, FigureTable& table,
                        std::vector<std::string>& problems);

} // namespace bench
