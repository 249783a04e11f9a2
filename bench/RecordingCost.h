// What recording a window session costs per frame, and how often the recorder writes.

#pragma once

#include "BenchmarkResults.h"
#include "LevelRun.h"

#include <string>
#include <vector>

namespace bench {

class FigureTable;

// What recording a window session (--record) costs: one frame of a level run played again with
// the session recorder hearing its input and writing to a file, beside the same frame without
// it; and how often the recorder writes to its file per second of play.
class RecordingCost {
public:
    // run must outlive the benchmarks.
    RecordingCost(const LevelRun& run, Timing timing);
    // Plays the run once through with the recorder, counting its writes.
    void check(std::vector<std::string>& problems);
    void report(const BenchmarkResults& results, FigureTable& table) const;

private:
    const LevelRun& run_;
    double writesPerSecond_ = -1;
};

} // namespace bench
