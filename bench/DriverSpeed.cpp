// Timing the scenario driver as a whole process and in this one, against the level's physics
// replayed in a bare Chipmunk space.

#include "DriverSpeed.h"

#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "InputScript.h"
#include "LevelBot.h"
#include "OtherWork.h"
#include "PhysicsRecorder.h"
#include "floors/ChipmunkFloor.h"
#include "level/LevelLayer.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/StateReport.h"
#include "platform/backends/HeadlessBackend.h"
#include "vocabulary/SettingsKeys.h"
#include "vocabulary/VisibleArea.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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

// Where the end panel's restart button stands: 50 points left of the visible centre, 100 below.
engine::Vec2 restartButton() {
    coopdash::VisibleArea area = coopdash::VisibleArea::current();
    return {area.cx - 50, area.cy - 100};
}

// A player's pause on the end panel before pressing restart, in frames: its buttons have shown
// by then (the defeat panel's take 1.4 s). While the level stays ended, the press is repeated
// this often.
constexpr long kEndPanelFrames = 120;

// A level as the whole-process figure plays it, played first in this process as the driver
// will play it: the game launched anew with the level unlocked, the level opened through the
// menus, then the bot's frames, restarting the level with the end panel's button each time it
// ends, as a player would. finalState is what a dump prints at the end: the driver's must be the
// same, or its game is another one than the physics its floor replays.
struct DriverRun {
    int level = 0;
    long frames = 0; // after the menus
    InputScript inputs;
    // Each start's world, from its first frame to the one where restart was pressed (its fade
    // out, which the game still steps, is left out: the floor does less than the game).
    std::vector<floors::PhysicsScript> worlds;
    long framesInPlay = 0;        // frames with the level in play (not ended, not fading)
    long longestWithoutInput = 0; // frames, the longest stretch in which the bot gave none
    std::string finalState;
};

// Whether the bot played for the whole span: in play for most of it, and never idle for longer
// than an end panel and its fade take. Empty when so, else why not.
std::string playedThroughout(const DriverRun& run) {
    constexpr double kLeastInPlay = 0.75;
    constexpr long kLongestIdle = kEndPanelFrames + 3 * 60;
    std::ostringstream why;
    if (static_cast<double>(run.framesInPlay) < kLeastInPlay * static_cast<double>(run.frames)) {
        why << "in play for only " << run.framesInPlay << " of " << run.frames << " frames";
    } else if (run.longestWithoutInput > kLongestIdle) {
        why << "no input for " << run.longestWithoutInput << " frames in a row";
    }
    return why.str();
}

DriverRun recordDriverRun(int level, long frames) {
    GameSession session;
    engine::Engine::instance().settings().setBool(coopdash::settings::levelLockKey(level), false);
    const std::array<MenuTap, 2> taps = menuTaps(level);
    session.device().tap(taps[0].at);
    session.frames(taps[0].frames);
    session.device().tap(taps[1].at);
    DriverRun driven;
    driven.level = level;
    driven.frames = frames;
    auto recorder =
        std::make_unique<PhysicsRecorder>(*session.level()->getScene()->getPhysicsWorld());
    session.frames(taps[1].frames); // the fade that brings the level in, recorded
    const coopdash::LevelLayer* playing = session.level();
    LevelBot bot;
    std::size_t next = 0;
    long endedFor = 0;
    long lastInput = 0;
    for (long frame = 0; frame < frames; ++frame) {
        const coopdash::LevelLayer* layer = session.level();
        const bool ended =
            layer != nullptr && (layer->getGameState() == coopdash::LevelLayer::GAME_OVER ||
                                 layer->getGameState() == coopdash::LevelLayer::WON);
        endedFor = ended ? endedFor + 1 : 0;
        if (layer != nullptr && !ended && !engine::Engine::instance().isInTransition()) {
            ++driven.framesInPlay;
            bot.decide(frame, *layer, driven.inputs);
        } else if (ended && endedFor % kEndPanelFrames == 0) {
            driven.inputs.add({frame, PlayerInput::Kind::Tap, restartButton()});
        }
        const std::size_t before = next;
        next = driven.inputs.deliver(next, frame, session.device());
        if (next != before) {
            lastInput = frame;
        }
        driven.longestWithoutInput = std::max(driven.longestWithoutInput, frame - lastInput);
        if (session.level() != playing && session.level() != nullptr) {
            // Restart was pressed: the old world is held until its fade ends, the new one has not
            // stepped yet.
            driven.worlds.push_back(recorder->take());
            recorder =
                std::make_unique<PhysicsRecorder>(*session.level()->getScene()->getPhysicsWorld());
            playing = session.level();
            bot = LevelBot();
        }
        session.frames(1);
    }
    driven.worlds.push_back(recorder->take());
    driven.finalState = engine::StateReport::takeLine();
    return driven;
}

std::string scriptFor(int level, const InputScript& inputs, long frames,
                      const std::string& everySecond) {
    std::ostringstream script;
    script << "clock " << GameSession::kClock << "\n"
           << "store bool " << coopdash::settings::levelLockKey(level) << " false\n"
           << "launch\n";
    for (const MenuTap& tap : menuTaps(level)) {
        script << "tap " << tap.at.x << " " << tap.at.y << "\n"
               << "frames " << tap.frames << "\n";
    }
    script << inputs.asScenario(frames, everySecond) << "dump\n";
    return script.str();
}

double simulatedSeconds(long frames, int level) {
    for (const MenuTap& tap : menuTaps(level)) {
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

// Processor seconds (user and system, of all its threads) of `game --headless --script path`,
// from its start to its end, or a negative number when it failed; what it printed, into dumped.
// Not counted: the time it only waits.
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

// The physics of each world replayed bare, one after another, all their steps: processor
// seconds.
double floorRun(const std::vector<floors::PhysicsScript>& worlds) {
    const double began = threadSeconds();
    for (const floors::PhysicsScript& world : worlds) {
        floors::ChipmunkFloor space(world); // a new space for each, as the game's is
        for (std::size_t step = 0; step < space.stepCount(); ++step) {
            space.step(step);
        }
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

std::string runsNote(int repeats, double simulated, const char* how) {
    return "median of " + std::to_string(repeats) + " runs of " +
           std::to_string(static_cast<long>(simulated)) + " simulated seconds, " + how +
           "; by processor time";
}

// A folder of its own for a whole-process script and what it writes, removed with it.
class ScriptFolder {
public:
    ScriptFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "coopdash-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScriptFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;
    // The script written as name in the folder; empty when it could not be.
    std::string write(const std::string& name, const std::string& script) const {
        if (path_.empty()) {
            return {};
        }
        std::string file = (path_ / name).string();
        std::ofstream out(file);
        out << script;
        out.close();
        return out ? file : std::string();
    }

private:
    std::filesystem::path path_;
};

void wholeProcessFigures(const std::string& game, const DriverRun& run, int repeats,
                         FigureTable& table, std::vector<std::string>& problems) {
    const std::string level = "level " + std::to_string(run.level);
    ScriptFolder folder;
    const std::string path =
        folder.write("driver.scenario", scriptFor(run.level, run.inputs, run.frames, ""));
    const double simulated = simulatedSeconds(run.frames, run.level);
    // The floor plays the level's steps only (each start's fade in, then its play): it is
    // judged on the same seconds.
    std::size_t steps = 0;
    for (const floors::PhysicsScript& world : run.worlds) {
        steps += world.steps.size();
    }
    const double played = static_cast<double>(steps) / kFramesPerSecond;
    Speeds ours;
    Speeds floor;
    OtherWork others;
    bool sameGame = true;
    std::string dumped;
    for (int i = 0; i < repeats; ++i) {
        double used = path.empty() ? -1 : wholeProcess(game, path, dumped);
        if (used > 0 && dumped != run.finalState + "\n") {
            sameGame = false;
        }
        ours.add(simulated, used);
        floor.add(played, floorRun(run.worlds));
    }
    const std::optional<double> busy = others.processorsBusy();

    std::ostringstream play;
    play << "in play " << std::fixed << std::setprecision(0)
         << 100.0 * static_cast<double>(run.framesInPlay) / static_cast<double>(run.frames)
         << " % of the span, " << run.worlds.size()
         << " starts (restart pressed on each end panel)";
    Figure speed;
    speed.name = "driver speed, " + level + ", whole process, in continuous play";
    speed.unit = "× real time";
    speed.ours = ours.median();
    speed.oursSpread = ours.spread();
    speed.goal = goals::kDriverSpeed;
    speed.note = runsNote(repeats, simulated, "launch and menus included") + "; " + play.str();
    Figure against = speed;
    judgeOnIdleMachine(speed, busy);
    against.name = "driver speed, " + level + ", whole process, against its physics floor";
    against.floor = floor.median();
    against.floorSpread = floor.spread();
    against.pairedRatios = ours.over(floor);
    // The goal is level 9's, the busiest; level 1 is shown beside it, the launch a larger share.
    against.goal = run.level == coopdash::kLevelCount ? goals::kDriverAgainstFloor : Goal{};
    against.note = "the floor: the bare Chipmunk replay of the same starts' steps (each fade out "
                   "after a restart left out), in this process; the driver ends in the very "
                   "state the recorded game ended in";
    // A whole process and a replay in this one are not timed in the same rounds: a busy machine
    // slows the two unlike (their ratio fell from 0.56 to 0.16 so).
    judgeOnIdleMachine(against, busy);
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
    if (std::string why = playedThroughout(run); !why.empty()) {
        problems.push_back(speed.name + ": the bot stopped playing (" + why +
                           "), so the speed is not one of play");
    }
    table.add(speed);
    table.add(against);
}

} // namespace

std::string driverScript(int level, long minutes) {
    DriverRun run = recordDriverRun(level, minutes * 60 * 60);
    return scriptFor(run.level, run.inputs, run.frames, "");
}

void measureDriverSpeed(const std::string& game, const std::vector<LevelRun>& runs, long minutes,
                        int repeats, FigureTable& table, std::vector<std::string>& problems) {
    if (!std::filesystem::exists(game)) {
        Figure figure;
        figure.name = "driver speed, whole process";
        figure.unit = "× real time";
        figure.goal = goals::kDriverSpeed;
        figure.note = "unmeasured: no " + game + " (make bench builds it)";
        table.add(figure);
        return;
    }
    for (int level : {9, 1}) {
        wholeProcessFigures(game, recordDriverRun(level, minutes * 60 * 60), repeats, table,
                            problems);
    }

    // A screenshot each second of the level's recorded minute, as a bot taking many would: the
    // default PNG, and the stored one ("fast").
    const LevelRun& minute = runs.back();
    const double simulated = simulatedSeconds(minute.frames, minute.level);
    for (const char* how : {"", " fast"}) {
        ScriptFolder folder;
        const std::string path =
            folder.write("shots.scenario", scriptFor(minute.level, minute.inputs, minute.frames,
                                                     std::string("screenshot shot.png") + how));
        Speeds speeds;
        OtherWork others;
        std::string dumped;
        for (int i = 0; i < repeats; ++i) {
            speeds.add(simulated, path.empty() ? -1 : wholeProcess(game, path, dumped));
        }
        Figure figure;
        figure.name = "driver speed, level " + std::to_string(minute.level) + ", with a" +
                      (*how != 0 ? " fast" : "") + " screenshot a second";
        figure.unit = "× real time";
        figure.ours = speeds.median();
        figure.oursSpread = speeds.spread();
        figure.goal = goals::kDriverWithScreenshots;
        figure.note = runsNote(repeats, simulated, "whole process, launch and menus included") +
                      "; `screenshot shot.png" + how + "`";
        judgeOnIdleMachine(figure, others.processorsBusy());
        if (speeds.failed) {
            figure.note = "the script failed";
            problems.push_back(figure.name + ": the driver refused the script, or it did not "
                                             "reach the level");
        }
        table.add(figure);
    }
}

} // namespace bench
