// The simulated frame of each level run, timed against its physics in a bare Chipmunk space.

#pragma once

#include "BenchmarkResults.h"
#include "LevelRun.h"

#include <string>
#include <vector>

namespace bench {

class BenchmarkResults;
class FigureTable;

// The simulated frame of each recorded level run (input, timers, actions, the level's step,
// physics; no drawing) against its floor: the run's physics replayed in a bare Chipmunk space.
class SimulatedFrames {
public:
    // runs must outlive the benchmarks, and this object too. Registers two benchmarks per run.
    SimulatedFrames(const std::vector<LevelRun>& runs, Timing timing);
    // Whether each floor and each replay does the same work as the run it was recorded from,
    // two passes in a row in one session as the timed benchmark plays them; what does not is
    // described in problems.
    void check(std::vector<std::string>& problems);
    // After the benchmarks ran: whether every timed pass that played a run to its end, ours
    // and the floor's, ended where the recording did.
    void checkPasses(std::vector<std::string>& problems) const;
    void report(const BenchmarkResults& results, FigureTable& table) const;

private:
    // What the timed passes of one run came to, on one side.
    struct Passes {
        long ended = 0;     // passes played to their end and compared
        long differing = 0; // of those, passes that did not end as recorded
        std::string first;  // how the first of those ended
        void compare(bool same, const std::string& describe);
    };
    static std::string nameOf(const LevelRun& run);
    const std::vector<LevelRun>& runs_;
    std::vector<double> drift_; // by run: how far the floor ended from the game's bodies
    std::vector<Passes> ours_;  // by run
    std::vector<Passes> floor_; // by run
};

} // namespace bench
