// Start-up to the first presented frame, headless and in a window, against bare SDL.

#pragma once

#include "BenchmarkResults.h"
#include "floors/HeadlessStartupFloor.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

class BenchmarkResults;
class FigureTable;
class GameSession;

// Start-up to the first presented frame. Headless, in this process: the backend made, the game
// launched, its first frame run, drawn and presented, against a bare SDL start-up loading and
// drawing the same pictures. In a window, by the start-up script, which starts the game and a
// bare SDL program on a virtual display and compares their first frames.
class StartupFigures {
public:
    // Finds out, by one start-up, which pictures the first frame needs.
    explicit StartupFigures(Timing timing);
    // What the game does up to its first frame on the screen: the game it started.
    static std::unique_ptr<GameSession> startGame();
    // The floor's work: the pictures one start of the game loads before its first frame.
    static floors::StartupWork firstFrameWork();
    void check(std::vector<std::string>& problems) const;
    void report(const BenchmarkResults& results, FigureTable& table) const;
    // Runs script (tools/startup-bench.sh) on the programs in buildDir: runs starts of each
    // for the start-up, hitchRuns starts of the game for the frame intervals after it.
    static void measureWindow(const std::string& script, const std::string& buildDir, int runs,
                              int hitchRuns, FigureTable& table);

private:
    floors::StartupWork work_;
};

} // namespace bench
