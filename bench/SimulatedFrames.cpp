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
constexpr double kMostDrift = 1.0; // points
constexpr double kFramesPerSecond = 60;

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

std::string SimulatedFrames::nameOf(const LevelRun& run) {
    return "simulated frame/level " + std::to_string(run.level);
}

SimulatedFrames::SimulatedFrames(const std::vector<LevelRun>& runs, Timing timing) : runs_(runs) {
    for (const LevelRun& run : runs) {
        // One iteration is one frame; at the end of the run the level starts again, untimed.
        auto ours = [&run](benchmark::State& state) {
            GameSession session;
            LevelReplay replay(session, run);
            for (auto _ : state) {
                if (replay.done()) {
                    state.PauseTiming();
                    replay.restart();
                    state.ResumeTiming();
                }
                replay.frame();
            }
        };
        auto floor = [&run](benchmark::State& state) {
            auto space = std::make_unique<floors::ChipmunkFloor>(run.physics);
            std::size_t step = 0;
            for (auto _ : state) {
                if (step == space->stepCount()) {
                    state.PauseTiming();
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
        if (static_cast<long>(run.physics.steps.size()) != run.frames) {
            problems.push_back(level + "the recording holds " +
                               std::to_string(run.physics.steps.size()) + " physics steps for " +
                               std::to_string(run.frames) + " frames");
        }
        {
            GameSession session;
            LevelReplay replay(session, run);
            while (!replay.done()) {
                replay.frame();
            }
            LevelOutcome again = LevelOutcome::of(session);
            if (!(again == run.outcome)) {
                problems.push_back(level + "played again from its input it ends at " +
                                   again.describe() + ", not at " + run.outcome.describe());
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
        if (!(off <= kMostDrift)) {
            problems.push_back(level + "the Chipmunk floor ends " + std::to_string(off) +
                               " points away from the game's bodies");
        }
    }
}

void SimulatedFrames::report(const BenchmarkResults& results, FigureTable& table) const {
    for (const LevelRun& run : runs_) {
        Figure figure =
            results.pairFigure(nameOf(run), "simulated frame, level " + std::to_string(run.level),
                               BenchmarkResults::kMicroseconds, goals::kSimulatedFrame);
        std::size_t index = static_cast<std::size_t>(&run - runs_.data());
        std::ostringstream note;
        note << run.frames / static_cast<long>(kFramesPerSecond) << " s of play, "
             << howItWent(run);
        if (index < drift_.size()) {
            note << "; the floor ends " << std::setprecision(1) << std::scientific << drift_[index]
                 << " points from the game's bodies";
        }
        figure.addNote(note.str());
        table.add(figure);
    }
}

} // namespace bench
