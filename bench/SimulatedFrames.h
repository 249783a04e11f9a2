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
    // runs must outlive the benchmarks. Registers two benchmarks per run.
    SimulatedFrames(const std::vector<LevelRun>& runs, Timing timing);
    // Whether each floor and each replay does the same work as the run it was recorded from;
    // what does not is described in problems.
    void check(std::vector<std::string>& problems);
    void report(const BenchmarkResults& results, FigureTable& table) const;

private:
    static std::string nameOf(const LevelRun& run);
    const std::vector<LevelRun>& runs_;
    std::vector<double> drift_; // by run: how far the floor ended from the game's bodies
};

} // namespace bench
