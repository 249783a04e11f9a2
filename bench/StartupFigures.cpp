// The headless start-up beside its floor, and the window start-up script's figures.

#include "StartupFigures.h"

#include "BenchmarkResults.h"
#include "CommandOutput.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "LinkHooks.h"
#include "WindowStartupLines.h"

#include <memory>

namespace bench {

namespace {

constexpr const char* kHeadless = "start-up/headless";

} // namespace

std::unique_ptr<GameSession> StartupFigures::startGame() {
    auto session = std::make_unique<GameSession>();
    // The frame has to run before draw, so that what is drawn is the state after the first frame.
    session->frames(1);
    session->draw();
    return session;
}

floors::StartupWork StartupFigures::firstFrameWork() {
    floors::StartupWork work;
    work.width = GameSession::kScreenWidth;
    work.height = GameSession::kScreenHeight;
    // The recorder is handed the address of a local's list, so it must be switched off again
    // before this method returns.
    recordPictureLoads(&work.pictures);
    // The returned session is not kept: it is destroyed at the end of this statement, while loads
    // are still being recorded.
    startGame();
    recordPictureLoads(nullptr);
    return work;
}

// The floor's benchmark holds this object's address and reads work_ when it runs, so the object
// must stay alive and in place until the benchmarks have finished.
StartupFigures::StartupFigures(Timing timing) : work_(firstFrameWork()) {
    // Each start is timed up to its first presented frame; the shut-down is not.
    auto ours = [](benchmark::State& state) {
        for (auto _ : state) {
            std::unique_ptr<GameSession> started = startGame();
            // Without the explicit reset inside the pause, the session would be destroyed at the
            // end of the loop body, with the clock running.
            state.PauseTiming();
            started.reset();
            state.ResumeTiming();
        }
    };
    auto floor = [this](benchmark::State& state) {
        for (auto _ : state) {
            auto started = std::make_unique<floors::BareHeadlessStart>(work_);
            state.PauseTiming();
            // The outcome is copied out before the reset, since the started object is gone
            // afterwards. A start that did not present ends the benchmark with its error and not
            // with a time.
            bool presented = started->presented();
            std::string error = started->error();
            started.reset();
            state.ResumeTiming();
            if (!presented) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
    };
    registerPair(kHeadless, ours, floor, timing);
}

void StartupFigures::check(std::vector<std::string>& problems) const {
    // With no pictures recorded, the floor would have none to load or draw, and the comparison
    // would leave that work out.
    if (work_.pictures.empty()) {
        problems.push_back("start-up: the game loaded no picture before its first frame");
    }
}

void StartupFigures::report(const BenchmarkResults& results, FigureTable& table) const {
    Figure figure = results.pairFigure(kHeadless, "start-up to the first frame, headless",
                                       BenchmarkResults::kMilliseconds, goals::kStartup);
    // A note that pairFigure has already set is kept, and the picture count is then left out.
    if (figure.note.empty()) {
        figure.note = std::to_string(work_.pictures.size()) + " pictures; in this process";
    }
    table.add(figure);
}

void StartupFigures::measureWindow(const std::string& script, const std::string& buildDir, int runs,
                                   int hitchRuns, FigureTable& table) {
    // The quotes keep a path with spaces in one argument, and 2>&1 puts the script's error
    // messages into the same text as its figures.
    readWindowStartup(commandOutput("sh '" + script + "' '" + buildDir + "' " +
                                    std::to_string(runs) + " " + std::to_string(hitchRuns) +
                                    " 2>&1"),
                      runs, hitchRuns, table);
}

} // namespace bench
