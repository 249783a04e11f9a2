// Checking the runs' replays and floors match their recordings, and benchmarking both.

#include "SimulatedFrames.h"

#include "BenchmarkResults.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "floors/ChipmunkFloor.h"

#include <iomanip>
#include <memory>
#include <sstream>

namespace bench {

namespace {
// Compares the cost of a whole simulated frame with that of its physics alone, and verifies that
// both sides really repeat the recorded run. The constructor registers a replay and a bare
// Chipmunk floor for each run, and check() plays both once outside the timing. While the
// benchmarks run, each finished pass is tallied in ours_ or floor_, which checkPasses() and
// report() read afterwards. The tallies, the drifts and the runs share one index.
constexpr double kMostDrift = 1.0; // points
constexpr double kFramesPerSecond = 60;

// A negative endedAt means the level had not ended. Otherwise frames become whole seconds: 1800
// frames with lives left read "won after 30 s".
std::string howItWent(const LevelRun& run) {
    if (run.endedAt < 0) {
        return "in play for the whole run";
    }
    std::ostringstream text;
    text << (run.outcome.lives > 0 ? "won" : "lost") << " after " << std::fixed
         << std::setprecision(0) << static_cast<double>(run.endedAt) / kFramesPerSecond << " s";
    return text.str();
}
} // namespace

// Used both to register the pair and to look up its results, so the two cannot drift apart. Runs
// of the same level would share a name.
std::string SimulatedFrames::nameOf(const LevelRun& run) {
    return "simulated frame/level " + std::to_string(run.level);
}

void SimulatedFrames::Passes::compare(bool same, const std::string& describe) {
    ++ended;
    // The counter is raised only for a pass that differs, and its old value of 0 marks the first,
    // whose description is the one kept.
    if (!same && differing++ == 0) {
        first = describe;
    }
}

// The tallies get their full size before any benchmark is registered. The lambdas hold this and a
// reference to the run, so neither may move or go away until the benchmarks have run.
SimulatedFrames::SimulatedFrames(const std::vector<LevelRun>& runs, Timing timing)
    : runs_(runs), ours_(runs.size()), floor_(runs.size()) {
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const LevelRun& run = runs[index];
        // One iteration is one frame; at the end of the run the level starts again, untimed,
        // once the pass has been compared with the recording.
        auto ours = [this, index, &run](benchmark::State& state) {
            GameSession session;
            LevelReplay replay(session, run);
            for (auto _ : state) {
                // The end is noticed at the start of the next iteration, so a pass cut short by
                // the end of the timing, even right after its last frame, is not counted.
                if (replay.done()) {
                    state.PauseTiming();
                    // The outcome must be read before restart(), which begins the level again.
                    LevelOutcome outcome = LevelOutcome::of(session);
                    ours_[index].compare(outcome == run.outcome, outcome.describe());
                    replay.restart();
                    state.ResumeTiming();
                }
                replay.frame();
            }
        };
        auto floor = [this, index, &run](benchmark::State& state) {
            // Built before the timed loop, so setting up the space is not part of the frame's
            // cost.
            auto space = std::make_unique<floors::ChipmunkFloor>(run.physics);
            std::size_t step = 0;
            for (auto _ : state) {
                if (step == space->stepCount()) {
                    state.PauseTiming();
                    double off = space->distanceFromRecordedEnd();
                    floor_[index].compare(off <= kMostDrift, std::to_string(off) + " points away");
                    // A played space holds the bodies where they ended, so each pass needs a new
                    // one; building it falls in the pause.
                    space = std::make_unique<floors::ChipmunkFloor>(run.physics);
                    step = 0;
                    state.ResumeTiming();
                }
                space->step(step++);
            }
        };
        registerPair(nameOf(run), ours, floor, timing);
    }
}

void SimulatedFrames::check(std::vector<std::string>& problems) {
    drift_.clear();
    for (const LevelRun& run : runs_) {
        std::string level = "level " + std::to_string(run.level) + ": ";
        // Each timed iteration is one frame on our side and one physics step on the floor's, so
        // the two compare fairly only if the counts match.
        if (static_cast<long>(run.physics.steps.size()) != run.frames) {
            problems.push_back(level + "the recording holds " +
                               std::to_string(run.physics.steps.size()) + " physics steps for " +
                               std::to_string(run.frames) + " frames");
        }
        {
            // Twice in one session, as the timed passes follow each other.
            GameSession session;
            LevelReplay replay(session, run);
            for (int pass = 1; pass <= 2; ++pass) {
                while (!replay.done()) {
                    replay.frame();
                }
                LevelOutcome again = LevelOutcome::of(session);
                if (!(again == run.outcome)) {
                    problems.push_back(level + "played again from its input (pass " +
                                       std::to_string(pass) + ") it ends at " + again.describe() +
                                       ", not at " + run.outcome.describe());
                }
                // Restarting in the same session shows up anything the first pass left behind that
                // would change the second.
                replay.restart();
            }
        }
        floors::ChipmunkFloor space(run.physics);
        for (std::size_t step = 0; step < space.stepCount(); ++step) {
            space.step(step);
        }
        // The same work ends where the game's bodies ended. Not to the last bit: Chipmunk's
        // order of work inside a step differs a little between two spaces built at different
        // moments, and a contact can carry that far.
        double off = space.distanceFromRecordedEnd();
        drift_.push_back(off);
        // Written as a negation so that a distance that is not a number is reported too.
        if (!(off <= kMostDrift)) {
            problems.push_back(level + "the Chipmunk floor ends " + std::to_string(off) +
                               " points away from the game's bodies");
        }
    }
}

void SimulatedFrames::checkPasses(std::vector<std::string>& problems) const {
    for (std::size_t index = 0; index < runs_.size(); ++index) {
        std::string level = "level " + std::to_string(runs_[index].level) + ": ";
        // Both sides go through the same test, and the label only changes the wording. A side with
        // no finished pass reports nothing.
        for (auto [side, passes] :
             {std::pair{"our", &ours_[index]}, std::pair{"the floor's", &floor_[index]}}) {
            if (passes->differing > 0) {
                problems.push_back(
                    level + std::to_string(passes->differing) + " of " +
                    std::to_string(passes->ended) + " of " + side +
                    " timed passes did not play the recorded game; the first ended at " +
                    passes->first);
            }
        }
    }
}

void SimulatedFrames::report(const BenchmarkResults& results, FigureTable& table) const {
    for (const LevelRun& run : runs_) {
        Figure figure =
            results.pairFigure(nameOf(run), "simulated frame, level " + std::to_string(run.level),
                               BenchmarkResults::kMicroseconds, goals::kSimulatedFrame);
        // run refers to an element of runs_ itself, so its distance from the start is its index in
        // the tallies and drifts.
        std::size_t index = static_cast<std::size_t>(&run - runs_.data());
        std::ostringstream note;
        // Whole-number division drops the remainder: 3700 frames are given as 61 s.
        note << run.frames / static_cast<long>(kFramesPerSecond) << " s of play, "
             << howItWent(run);
        note << "; every pass checked (" << ours_[index].ended << " ours, " << floor_[index].ended
             << " the floor's played to the end)";
        // drift_ is filled by check(), so without that call the note leaves the distance out.
        if (index < drift_.size()) {
            note << "; the floor ends " << std::setprecision(1) << std::scientific << drift_[index]
                 << " points from the game's bodies";
        }
        figure.addNote(note.str());
        table.add(figure);
    }
}

} // namespace bench
