// The busiest pictures the game draws, timed against the same SDL calls replayed bare.

#pragma once

#include "BenchmarkResults.h"
#include "LevelRun.h"
#include "floors/DrawList.h"

#include <cstdint>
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
    // The busiest shot, which a window draws at its scales too.
    static const Shot& busiest();
    // Brings session to the moment the shot shows: run (the shot's level) played for a while.
    static void prepare(GameSession& session, const LevelRun& run, const Shot& shot);
    // How a recorded frame draws its copies: as the engine draws them, from the stretched and
    // flipped copies it keeps (the drawn-frame floors: the same calls as ours, bare), or from the
    // pictures themselves, SDL stretching and flipping each copy as it goes (the window's floor,
    // whose list names each picture by its file).
    enum class Copies { AsTheEngineDraws, FromThePictures };
    // The engine's next frame as a list of SDL calls.
    static floors::DrawList recordFrame(GameSession& session, Copies copies);
    // The scaling row's title at scale.
    static std::string scalingTitle(int scale);
    // The session's screen as it shows now, ARGB8888, row after row.
    static std::vector<std::uint32_t> screenPixels();

private:
    void prepare(GameSession& session, const Shot& shot) const;
    const std::vector<LevelRun>& runs_;
    std::vector<std::size_t> calls_; // by shot: the SDL calls of its frame
};

} // namespace bench
