// The headless start-up beside its floor, and the window start-up script's figures.

#include "StartupFigures.h"

#include "BenchmarkResults.h"
#include "CommandOutput.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "LinkHooks.h"

#include <cstdio>
#include <iomanip>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace bench {

namespace {

constexpr const char* kHeadless = "start-up/headless";

// The lines the start-up script prints, one per audio set-up:
//   "  audio dummy: game 123.4, bare 98.7, ratio 1.25"
//   "  hitch audio dummy: median 21.3, worst 24.0, bare 18.2"
struct WindowLine {
    std::string audio;
    double game; // the hitch's: the median
    double bare; // the hitch's: the worst
    double bareHitch = 0;
};

struct WindowLines {
    std::vector<WindowLine> startups;
    std::vector<WindowLine> hitches;
    bool empty() const { return startups.empty() && hitches.empty(); }
};

WindowLines runWindowScript(const std::string& command, std::string& output) {
    WindowLines lines;
    output = commandOutput(command);
    static const std::regex startup(R"(^  audio (\S+): game ([0-9.]+), bare ([0-9.]+))");
    static const std::regex hitch(
        R"(^  hitch audio (\S+): median ([0-9.]+), worst ([0-9.]+), bare ([0-9.]+))");
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);) {
        std::smatch found;
        for (auto [pattern, into] :
             {std::pair{&startup, &lines.startups}, std::pair{&hitch, &lines.hitches}}) {
            if (std::regex_search(line, found, *pattern)) {
                into->push_back({found[1], std::stod(found[2]), std::stod(found[3]),
                                 found.size() > 4 && found[4].matched ? std::stod(found[4]) : 0});
            }
        }
    }
    return lines;
}

} // namespace

std::unique_ptr<GameSession> StartupFigures::startGame() {
    auto session = std::make_unique<GameSession>();
    session->frames(1);
    session->draw();
    return session;
}

floors::StartupWork StartupFigures::firstFrameWork() {
    floors::StartupWork work;
    work.width = GameSession::kScreenWidth;
    work.height = GameSession::kScreenHeight;
    recordPictureLoads(&work.pictures);
    startGame();
    recordPictureLoads(nullptr);
    return work;
}

StartupFigures::StartupFigures(Timing timing) : work_(firstFrameWork()) {
    // Each start is timed up to its first presented frame; the shut-down is not.
    auto ours = [](benchmark::State& state) {
        for (auto _ : state) {
            std::unique_ptr<GameSession> started = startGame();
            state.PauseTiming();
            started.reset();
            state.ResumeTiming();
        }
    };
    auto floor = [this](benchmark::State& state) {
        for (auto _ : state) {
            auto started = std::make_unique<floors::BareHeadlessStart>(work_);
            state.PauseTiming();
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
    if (work_.pictures.empty()) {
        problems.push_back("start-up: the game loaded no picture before its first frame");
    }
}

void StartupFigures::report(const BenchmarkResults& results, FigureTable& table) const {
    Figure figure = results.pairFigure(kHeadless, "start-up to the first frame, headless",
                                       BenchmarkResults::kMilliseconds, goals::kStartup);
    if (figure.note.empty()) {
        figure.note = std::to_string(work_.pictures.size()) + " pictures; in this process";
    }
    table.add(figure);
}

void StartupFigures::measureWindow(const std::string& script, const std::string& buildDir, int runs,
                                   int hitchRuns, FigureTable& table) {
    std::string output;
    WindowLines lines =
        runWindowScript("sh '" + script + "' '" + buildDir + "' " + std::to_string(runs) + " " +
                            std::to_string(hitchRuns) + " 2>&1",
                        output);
    if (lines.empty()) {
        Figure figure;
        figure.name = "start-up to the first frame, window under Xvfb";
        figure.unit = "ms";
        figure.goal = goals::kStartup;
        figure.note = "not measured: " + (output.empty() ? std::string("the script did not run")
                                                         : output.substr(0, output.find('\n')));
        table.add(figure);
        return;
    }
    for (const WindowLine& line : lines.startups) {
        Figure figure;
        figure.name = "start-up to the first frame, window under Xvfb, audio " + line.audio;
        figure.unit = "ms";
        figure.goal = goals::kStartup;
        figure.ours = line.game;
        figure.floor = line.bare;
        figure.note = "median of " + std::to_string(runs) + " starts; SDL's choice of renderer";
        table.add(figure);
    }
    for (const WindowLine& line : lines.hitches) {
        Figure figure;
        figure.name = "longest frame interval in the 2 s after the first frame, window under "
                      "Xvfb, audio " +
                      line.audio;
        figure.unit = "ms";
        figure.goal = goals::kNoHitch;
        figure.ours = line.game;
        figure.floor = line.bareHitch;
        std::ostringstream note;
        note
            << "median of " << hitchRuns << " starts, the worst " << std::fixed
            << std::setprecision(1) << line.bare
            << " ms; at scale 2; the floor: the bare SDL program drawing its pictures, paced alike";
        figure.note = note.str();
        table.add(figure);
    }
}

} // namespace bench
