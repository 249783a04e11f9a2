// The busiest pictures the game draws, timed against the same SDL calls replayed bare.

#pragma once

#include "BenchmarkResults.h"
#include "LevelRun.h"
#include "floors/DrawList.h"

#include <span>
#include <string>
#include <vector>

namespace bench {

class BenchmarkResults;
class FigureTable;
class GameSession;

// The busiest pictures the game draws, each drawn by the engine against its floor: the same
// frame's SDL calls, recorded from the engine and replayed bare.
class DrawnFrames {
public:
    // runs (levels 1 to 9, in order) must outlive the benchmarks.
    DrawnFrames(const std::vector<LevelRun>& runs, Timing timing);
    // Whether each replayed list draws the very picture the engine drew.
    void check(std::vector<std::string>& problems);
    void report(const BenchmarkResults& results, FigureTable& table) const;

    struct Shot {
        const char* name;
        int level;
        bool paused; // with the pause scene over the level
    };
    static std::span<const Shot> shots();
    // Brings session to the moment the shot shows: run (the shot's level) played for a while.
    static void prepare(GameSession& session, const LevelRun& run, const Shot& shot);
    // The engine's next frame as a list of SDL calls.
    static floors::DrawList recordFrame(GameSession& session);

private:
    void prepare(GameSession& session, const Shot& shot) const;
    const std::vector<LevelRun>& runs_;
    std::vector<std::size_t> calls_; // by shot: the SDL calls of its frame
};

} // namespace bench
