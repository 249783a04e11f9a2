// Instruction counts under valgrind's callgrind for the simulated and drawn frames and their
// floors.

#pragma once

#include "LevelRun.h"

#include <string>
#include <vector>

namespace bench {

class FigureTable;

// Instructions, counted by valgrind's callgrind, for the simulated frame of each level run and
// its floor on the very same frames, and for each drawn frame and its floor: figures that do not
// move with the machine's load, beside the times that do. Each count is a child process (this
// bench under callgrind, counting only inside the counted work) that records its level run anew
// and says where it ended, so that the count is of the recorded game.
class InstructionCounts {
public:
    // Why instructions cannot be counted here, or empty when they can.
    static std::string unavailable();
    // Counts what the runs (levels 1 to 9, in order) did, levels by level, drawn frames by
    // their shots; what went wrong goes to problems. program: this bench's path.
    static void measure(const std::string& program, const std::vector<LevelRun>& runs, bool quick,
                        FigureTable& table, std::vector<std::string>& problems);

    // The child's side: counts one piece of work, named as measure names it ("simulated 3 ours",
    // "drawn 0 floor"), on a run of frames frames; prints its units and the outcome. Returns the
    // exit status.
    static int countOne(const std::string& what, long frames);
};

} // namespace bench
