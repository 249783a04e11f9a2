// Timing the scenario driver as a whole process and in this one, against the level's physics
// replayed in a bare Chipmunk space.

#include "DriverSpeed.h"

#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "OtherWork.h"
#include "driver/ScenarioDriver.h"
#include "floors/ChipmunkFloor.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/StateReport.h"
#include "platform/backends/HeadlessBackend.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

constexpr double kFramesPerSecond = 60;

// Where a level's key sits on the level select of the 272 x 480 screen: three rows of three
// around the centre, 80 points apart across and 100 down, level 1 at the top left.
engine::Vec2 levelKey(int level) {
    int column = (level - 1) % 3;
    int row = (level - 1) / 3;
    return {136.0f + 80.0f * static_cast<float>(column - 1),
            360.0f - 100.0f * static_cast<float>(row)};
}

// How a script opens a level, as the level scenarios under tests/ do: START on the welcome
// screen, then the level's key on the level select, each followed by a second for its fade.
// The level's scene comes in with the second fade and runs through it, without input.
struct MenuTap {
    engine::Vec2 at;
    long frames = 60;
};
std::array<MenuTap, 2> menuTaps(int level) {
    return {MenuTap{{136, 290}}, MenuTap{levelKey(level)}};
}

// A level as the whole-process figure plays it, played first in this process as the driver
// will play it: the game launched anew with the level unlocked, the level opened through the
// menus, then the bot's frames. finalState is what a dump prints at the end: the driver's must
// be the same, or its game is another one than the physics its floor replays.
struct DriverRun {
    LevelRun run;
    std::string finalState;
};

DriverRun recordDriverRun(int level, long frames) {
    GameSession session;
    engine::Engine::instance().settings().setBool(coopdash::settings::levelLockKey(level), false);
    const std::array<MenuTap, 2> taps = menuTaps(level);
    session.device().tap(taps[0].at);
    session.frames(taps[0].frames);
    session.device().tap(taps[1].at);
    DriverRun driven;
    driven.run = recordRunningLevel(session, level, taps[1].frames, frames);
    driven.finalState = engine::StateReport::takeLine();
    return driven;
}

std::string scriptFor(const LevelRun& run, const std::string& everySecond) {
    std::ostringstream script;
    script << "clock " << GameSession::kClock << "\n"
           << "store bool " << coopdash::settings::levelLockKey(run.level) << " false\n"
           << "launch\n";
    for (const MenuTap& tap : menuTaps(run.level)) {
        script << "tap " << tap.at.x << " " << tap.at.y << "\n"
               << "frames " << tap.frames << "\n";
    }
    script << run.inputs.asScenario(run.frames, everySecond) << "dump\n";
    return script.str();
}

double simulatedSeconds(const LevelRun& run) {
    long frames = run.frames;
    for (const MenuTap& tap : menuTaps(run.level)) {
        frames += tap.frames;
    }
    return static_cast<double>(frames) / kFramesPerSecond;
}

// Whether the one dump at the end shows the game scene on top: the menus led to the level.
bool endsInLevel(const std::string& dumped) {
    nlohmann::json state = nlohmann::json::parse(dumped, nullptr, false);
    return !state.is_discarded() && state.contains("scenes") && state["scenes"].is_array() &&
           !state["scenes"].empty() && state["scenes"].back() == "GameScene";
}

// The processor seconds this thread has used: what a run costs, which other work on a busy
// machine hardly stretches (it stretches the wall clock by all the time it holds the processor).
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds of one run, or a negative number when it failed.
double inProcess(const std::string& script) {
    std::istringstream lines(script);
    std::ostringstream dumped;
    const double began = threadSeconds();
    int status = 0;
    {
        // The screenshots go to the temporary folder.
        coopdash::ScenarioDriver driver(
            dumped, std::cerr, std::nullopt,
            std::vector{std::filesystem::temp_directory_path().string()});
        status = driver.run(lines, "bench");
    }
    const double took = threadSeconds() - began;
    return status == 0 && endsInLevel(dumped.str()) ? took : -1;
}

// Processor seconds (user and system, of all its threads) of `game --headless --script path`,
// from its start to its end, or a negative number when it failed; what it printed, into dumped.
// Not counted: the time it waits (SDL's silent audio device drains two buffers as it closes).
double wholeProcess(const std::string& game, const std::string& path, std::string& dumped) {
    int output[2];
    if (::pipe(output) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string headless = "--headless";
    std::string scriptFlag = "--script";
    std::vector<char*> argv = {const_cast<char*>(game.c_str()), headless.data(), scriptFlag.data(),
                               const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    dumped.clear();
    char buffer[4096];
    for (ssize_t got = 0; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        dumped.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 1;
    rusage used{};
    if (spawned == 0) {
        ::wait4(child, &status, 0, &used);
    }
    const double took = processorSeconds(used);
    bool ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && endsInLevel(dumped);
    return ok ? took : -1;
}

// The physics of run replayed bare, all its steps: processor seconds.
double floorRun(const LevelRun& run) {
    floors::ChipmunkFloor space(run.physics); // a new space each time, as the game's is
    const double began = threadSeconds();
    for (std::size_t step = 0; step < space.stepCount(); ++step) {
        space.step(step);
    }
    return threadSeconds() - began;
}

// Speeds (simulated seconds per processor second) of repeated runs: their median and spread.
struct Speeds {
    std::vector<double> all;
    bool failed = false;
    void add(double simulated, double used) {
        if (used <= 0) {
            failed = true;
        } else {
            all.push_back(simulated / used);
        }
    }
    std::optional<double> median() const {
        return failed || all.empty() ? std::nullopt : std::optional<double>(medianOf(all));
    }
    std::optional<Spread> spread() const {
        return failed || all.size() < 2 ? std::nullopt : std::optional<Spread>(spreadOf(all));
    }
    // Run by run, ours over floor's, each pair run one right after the other.
    std::vector<double> over(const Speeds& floor) const {
        std::vector<double> ratios;
        for (std::size_t i = 0; !failed && !floor.failed && i < all.size() && i < floor.all.size();
             ++i) {
            ratios.push_back(all[i] / floor.all[i]);
        }
        return ratios;
    }
};

// A speed is a figure of time alone, which a busy machine lowers: its goal is judged only where
// the rest of the machine stayed idle while it was measured.
void judgeOnIdleMachine(Figure& figure, const OtherWork& others) {
    std::optional<double> busy = others.processorsBusy();
    if (!busy) {
        figure.judgeable = false;
        figure.addNote("the machine's load could not be read (/proc/stat), so the goal is not "
                       "judged");
        return;
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << *busy;
    if (*busy > OtherWork::kMostBusy) {
        figure.judgeable = false;
        figure.addNote("the rest of the machine kept " + text.str() +
                       " processors busy meanwhile, so the goal is not judged");
    } else {
        figure.addNote("the rest of the machine kept " + text.str() + " processors busy (idle)");
    }
}

std::string runsNote(int repeats, double simulated, const char* how) {
    return "median of " + std::to_string(repeats) + " runs of " +
           std::to_string(static_cast<long>(simulated)) + " simulated seconds, " + how +
           "; by processor time";
}

void wholeProcessFigures(const std::string& game, const DriverRun& driven, int repeats,
                         FigureTable& table, std::vector<std::string>& problems) {
    const LevelRun& run = driven.run;
    const std::string level = "level " + std::to_string(run.level);
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("coopdash-bench-" + std::to_string(::getpid()) + "-" + level.substr(6) + ".scenario");
    std::ofstream(path) << scriptFor(run, "");
    const double simulated = simulatedSeconds(run);
    // The floor plays the level's steps only (its fade in, then the play): it is judged on the
    // same seconds.
    const double played = static_cast<double>(run.physics.steps.size()) / kFramesPerSecond;
    Speeds ours;
    Speeds floor;
    OtherWork others;
    bool sameGame = true;
    std::string dumped;
    for (int i = 0; i < repeats; ++i) {
        double used = wholeProcess(game, path.string(), dumped);
        if (used > 0 && dumped != driven.finalState + "\n") {
            sameGame = false;
        }
        ours.add(simulated, used);
        floor.add(played, floorRun(run));
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);

    Figure speed;
    speed.name = "driver speed, " + level + ", whole process";
    speed.unit = "× real time";
    speed.ours = ours.median();
    speed.oursSpread = ours.spread();
    speed.goal = goals::kDriverSpeed;
    speed.note = runsNote(repeats, simulated, "launch and menus included");
    Figure against = speed;
    judgeOnIdleMachine(speed, others);
    against.name = "driver speed, " + level + ", whole process, against its physics floor";
    against.floor = floor.median();
    against.floorSpread = floor.spread();
    against.pairedRatios = ours.over(floor);
    // The goal is level 9's, the busiest; level 1 is shown beside it, the launch a larger share.
    against.goal = run.level == coopdash::kLevelCount ? goals::kDriverAgainstFloor : Goal{};
    against.note = "the floor: the bare Chipmunk replay of the same level's steps, in this "
                   "process; the driver ends in the very state the recorded game ended in";
    if (ours.failed) {
        speed.note = against.note = "the driver failed on the script";
        problems.push_back(speed.name + ": the driver refused the script, or it did not reach "
                                        "the level");
    } else if (!sameGame) {
        against.floor.reset();
        against.pairedRatios.clear();
        against.note = "no floor: the driver played another game than the one recorded";
        problems.push_back(speed.name + ": the driver's final state is not the recorded "
                                        "game's, so the floor would time another game");
    }
    table.add(speed);
    table.add(against);
}

} // namespace

std::string driverScript(int level, long minutes) {
    return scriptFor(recordDriverRun(level, minutes * 60 * 60).run, "");
}

void measureDriverSpeed(const std::string& game, const std::vector<LevelRun>& runs, long minutes,
                        int repeats, FigureTable& table, std::vector<std::string>& problems) {
    for (int level : {9, 1}) {
        if (!std::filesystem::exists(game)) {
            Figure figure;
            figure.name = "driver speed, level " + std::to_string(level) + ", whole process";
            figure.note = "not measured: no " + game + " (make bench builds it)";
            table.add(figure);
            continue;
        }
        wholeProcessFigures(game, recordDriverRun(level, minutes * 60 * 60), repeats, table,
                            problems);
    }

    const LevelRun& minute = runs.back();
    std::filesystem::path shot = std::filesystem::temp_directory_path() /
                                 ("coopdash-bench-" + std::to_string(::getpid()) + ".png");
    std::string script = scriptFor(minute, "screenshot " + shot.string());
    Speeds speeds;
    OtherWork others;
    for (int i = 0; i < repeats; ++i) {
        speeds.add(simulatedSeconds(minute), inProcess(script));
    }
    std::error_code ignored;
    std::filesystem::remove(shot, ignored);
    Figure figure;
    figure.name =
        "driver speed, level " + std::to_string(minute.level) + ", with a screenshot a second";
    figure.unit = "× real time";
    figure.ours = speeds.median();
    figure.oursSpread = speeds.spread();
    figure.goal = goals::kDriverWithScreenshots;
    figure.note = runsNote(repeats, simulatedSeconds(minute), "in this process, launch included");
    judgeOnIdleMachine(figure, others);
    if (speeds.failed) {
        figure.note = "the script failed";
        problems.push_back(figure.name + ": the driver refused the script, or it did not reach "
                                         "the level");
    }
    table.add(figure);
}

} // namespace bench
