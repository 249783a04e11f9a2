// coopdash-bench: each figure of the game beside its floor, the same work done by the bare
// libraries, measured in one run. The table goes to standard output, Google Benchmark's own
// report and progress to standard error.
#define SDL_MAIN_HANDLED
#include "AllocationFigures.h"
#include "BenchOptions.h"
#include "BenchmarkResults.h"
#include "DrawnFrames.h"
#include "DriverSpeed.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "InstructionCounts.h"
#include "LevelRun.h"
#include "MemoryFigures.h"
#include "RecordingCost.h"
#include "SimulatedFrames.h"
#include "StartupFigures.h"
#include "WindowFloorList.h"
#include "WindowPlay.h"
#include "level/LevelTable.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

namespace {

using namespace bench;

// Runs the bench in the mode the command line picks and ends in one report. The count child and
// the driver script return early from main; the other modes pass a figure table and a list of
// problems by reference through the measuring functions, which add to them. Recorded level runs
// are the common input: recordRuns plays them through one session, in level order, so the last
// element is level 9. After the measuring, main prints the table, writes the JSON if a path was
// given and lists the problems, and a problem or a failed write makes the exit status 1.
std::vector<LevelRun> recordRuns(long frames) {
    std::vector<LevelRun> runs;
    GameSession session;
    for (int level = 1; level <= coopdash::kLevelCount; ++level) {
        runs.push_back(recordLevelRun(session, level, frames));
    }
    return runs;
}

std::string processorName() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    // The first "model name" line is enough, as the file repeats it for each core. Adding 2 skips
    // the colon and the space after it. If the file cannot be opened, getline fails at once and
    // the name is "unknown".
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
            return line.substr(line.find(':') + 2);
        }
    }
    return "unknown";
}

// "optimised" follows NDEBUG, so it tells whether asserts were compiled out, not which
// optimisation level was used. The core count can be 0, which the standard library returns when it
// cannot tell.
nlohmann::json machine(const BenchOptions& options) {
    return {{"processor", processorName()},
            {"cores", std::thread::hardware_concurrency()},
            {"short", options.quick},
#ifdef NDEBUG
            {"optimised", true}
#else
            {"optimised", false}
#endif
    };
}

// The build folder: bench/coopdash-bench sits in its bench/.
std::filesystem::path buildFolder(const std::string& self) {
    // The first parent drops the file name and the second drops bench/: /b/bench/coopdash-bench
    // gives /b.
    return std::filesystem::path(self).parent_path().parent_path();
}

// This program, to run again under valgrind.
std::string selfPath(const char* argv0) {
    std::error_code error;
    // The link names the running binary whatever the working folder or PATH, while argv[0] may be
    // a bare name. It is only the fallback when the link cannot be read.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}

// The game built with the bench.
std::string gamePath(const std::string& self) {
    return (buildFolder(self) / "coopdash").string();
}

bool writeJson(const std::string& path, const nlohmann::json& results) {
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A plain file name has an empty parent, so there is no folder to make. An error in making one
    // is ignored here because opening the file then fails and is reported below.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ignored);
    }
    std::ofstream out(path);
    out << results.dump(2) << "\n";
    // Closing before the test matters: buffered text may reach the disk only now, and a failure
    // then sets the stream's state that the next line reads.
    out.close();
    if (!out) {
        std::cerr << "coopdash-bench: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Every figure but those of the driver-only pass, into table.
void measureAll(const BenchOptions& options, const std::string& self, FigureTable& table,
                std::vector<std::string>& problems) {
    // First, while nothing else has used memory: the peak is the process's.
    FigureTable memory;
    // Kept in a table of its own, so that it can be measured first and still be printed after the
    // timed and instruction figures.
    if (!options.timedOnly) {
        // 3600 frames make a simulated minute: 216000 frames are 60 minutes, and the 3600 of a
        // short pass are 1.
        std::cerr << "memory: playing level 9 for " << options.hourFrames() / 3600
                  << " simulated minutes\n";
        measureMemory(options.hourFrames(), memory);
    }

    std::cerr << "recording the bot's runs of the nine levels\n";
    const std::vector<LevelRun> runs = recordRuns(options.runFrames());
    FigureTable allocations;
    if (!options.timedOnly) {
        measureAllocations(runs, allocations);
    }

    const Timing timing{options.minTime(), options.repetitions()};
    SimulatedFrames simulated(runs, timing);
    simulated.check(problems);
    DrawnFrames drawn(runs, timing);
    drawn.check(problems);
    // The frame that the window's floor replays (tools/bare_window.cpp).
    const std::string floorList = (buildFolder(self) / "level9-draw-list.txt").string();
    // The call count is kept with the path because the window's floor needs both further down. The
    // list is written even when no window is measured.
    const std::size_t floorCalls = writeWindowFloorList(runs.back(), floorList, problems);
    StartupFigures startup(timing);
    startup.check(problems);
    RecordingCost recording(runs.back(), timing);
    recording.check(problems);
    // Each figure and its floor one right after the other, round after round (registerRounds).
    registerRounds();
    BenchmarkResults results;
    results.SetOutputStream(&std::cerr);
    results.SetErrorStream(&std::cerr);
    // This returns only when every selected round has run, handing each one to results as it
    // finishes. The passes can be checked and the figures reported only after it.
    benchmark::RunSpecifiedBenchmarks(&results);
    benchmark::Shutdown();
    simulated.checkPasses(problems);

    simulated.report(results, table);
    drawn.report(results, table);
    startup.report(results, table);
    recording.report(results, table);
    // Everything below is left out of a timed-only pass, the window figures too, even if
    // --window-startup was given.
    if (options.timedOnly) {
        return;
    }
    if (options.windowStartup) {
        std::cerr << "start-up in a window: " << COOPDASH_STARTUP_SCRIPT << "\n";
        StartupFigures::measureWindow(COOPDASH_STARTUP_SCRIPT, *options.windowStartup,
                                      options.startupRuns, options.hitchRuns(), table);
        // The method, not the raw option, is used here: a short pass caps the time at 5 seconds,
        // so --window-play 30 plays for 5.
        if (options.windowPlay() > 0) {
            std::cerr << "the window played: " << COOPDASH_WINDOW_PLAY_SCRIPT << "\n";
            measureWindowPlay(COOPDASH_WINDOW_PLAY_SCRIPT, *options.windowStartup,
                              options.windowPlay(), "2 3", {floorList, floorCalls}, table);
        }
    }
    std::cerr << "instructions, counted by callgrind\n";
    // Needs the path of this program because it runs it again with --count, which main answers
    // before any other mode.
    InstructionCounts::measure(self, runs, options.quick, table, problems);
    table.append(memory);
    table.append(allocations);
    std::cerr << "driver speed\n";
    measureDriverSpeed(gamePath(self), runs, options.driverMinutes(), options.driverRepeats(),
                       table, problems);
}

// Level 9's whole-process driver script, to path.
bool writeDriverScript(const std::string& path, const BenchOptions& options) {
    std::ofstream out(path);
    out << driverScript(coopdash::kLevelCount, options.driverMinutes());
    // Closed before the test for the same reason as in writeJson: a write that fails on the last
    // flush must still return false.
    out.close();
    if (!out) {
        std::cerr << "coopdash-bench: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // SDL_MAIN_HANDLED keeps SDL from putting its own entry point in place of main, so SDL has to
    // be told that main is ready before SDL_Init.
    SDL_SetMainReady();
    std::string program = std::filesystem::path(argv[0]).filename().string();
    // Ours, not Google Benchmark's: it would print its own flags' help and stop.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << BenchOptions::usage(program);
            return 0;
        }
    }
    // Takes out the flags that Google Benchmark knows and lowers argc to match.
    // BenchOptions::parse must come after it, or it would refuse --benchmark_filter as unknown.
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    std::string error;
    if (!BenchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << program << ": " << error << "\n\n" << BenchOptions::usage(program);
        // Status 2 is kept for mistakes on the command line; a run that fails ends with 1.
        return 2;
    }
    // With 0 no SDL subsystem is started here.
    if (SDL_Init(0) != 0) {
        std::cerr << program << ": cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    // The child under callgrind does only the counted work: it returns before anything is
    // recorded, and its status goes back to the process that started it.
    if (options.count) {
        int status = InstructionCounts::countOne(*options.count, options.countFrames);
        SDL_Quit();
        return status;
    }

    if (options.driverScript) {
        bool written = writeDriverScript(*options.driverScript, options);
        SDL_Quit();
        return written ? 0 : 1;
    }

    FigureTable table;
    std::vector<std::string> problems;
    // Tested before driverOnly, so it wins when both are given. Nothing is added to problems in
    // this mode, so the status then depends only on writing the JSON.
    if (options.allocationsOnly) {
        std::cerr << "recording the bot's runs of the nine levels\n";
        measureAllocations(recordRuns(options.runFrames()), table);
    } else if (options.driverOnly) {
        // The screenshot figure plays level 9's recorded minute.
        std::cerr << "recording the bot's run of level 9\n";
        std::vector<LevelRun> runs;
        {
            // The inner block ends this session before the driver's speed is measured; only the
            // recorded run outlives it.
            GameSession session;
            runs.push_back(recordLevelRun(session, coopdash::kLevelCount, options.runFrames()));
        }
        measureDriverSpeed(gamePath(selfPath(argv[0])), runs, options.driverMinutes(),
                           options.driverRepeats(), table, problems);
    } else {
        measureAll(options, selfPath(argv[0]), table, problems);
    }

    nlohmann::json report = {
        {"machine", machine(options)}, {"figures", table.toJson()}, {"problems", problems}};
    std::cout << "Coopdash benchmarks on " << processorName() << ", "
              << std::thread::hardware_concurrency() << " cores"
              << (options.quick ? " (short pass: the figures mean nothing)" : "") << "\n\n";
    table.print(std::cout);
    // Without --json nothing is written and this counts as success. A failed write does not stop
    // the problems from being listed.
    bool written = !options.json || writeJson(*options.json, report);
    for (const std::string& problem : problems) {
        std::cerr << program << ": " << problem << "\n";
    }
    SDL_Quit();
    return problems.empty() && written ? 0 : 1;
}
