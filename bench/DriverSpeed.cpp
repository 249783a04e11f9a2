#include "DriverSpeed.h"

#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "driver/ScenarioDriver.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace bench {

namespace {

// START on the welcome screen, then the level's key on the level select, a second for each
// fade: as the level scenarios under tests/ open a level.
constexpr long kMenuFrames = 120;
constexpr double kFramesPerSecond = 60;

// Where a level's key sits on the level select of the 272 x 480 screen: three rows of three
// around the centre, 80 points apart across and 100 down, level 1 at the top left.
engine::Vec2 levelKey(int level) {
    int column = (level - 1) % 3;
    int row = (level - 1) / 3;
    return {136.0f + 80.0f * static_cast<float>(column - 1),
            360.0f - 100.0f * static_cast<float>(row)};
}

std::string scriptFor(const LevelRun& run, const std::string& everySecond) {
    engine::Vec2 key = levelKey(run.level);
    std::ostringstream script;
    script << "clock " << GameSession::kClock << "\n"
           << "store bool isLevel" << run.level << "Lock false\n"
           << "launch\n"
           << "tap 136 290\n"
           << "frames 60\n"
           << "tap " << key.x << " " << key.y << "\n"
           << "frames 60\n"
           << run.inputs.asScenario(run.frames, everySecond) << "dump\n";
    return script.str();
}

// Whether the one dump at the end shows the game scene on top: the menus led to the level.
bool endsInLevel(const std::string& dumped) {
    nlohmann::json state = nlohmann::json::parse(dumped, nullptr, false);
    return !state.is_discarded() && state.contains("scenes") && state["scenes"].is_array() &&
           !state["scenes"].empty() && state["scenes"].back() == "GameScene";
}

// Wall seconds for the best of repeats runs of script, or a negative number when it failed.
double bestRun(const std::string& script, int repeats) {
    double best = -1;
    for (int i = 0; i < repeats; ++i) {
        std::istringstream lines(script);
        std::ostringstream dumped;
        auto began = std::chrono::steady_clock::now();
        int status = 0;
        {
            // The screenshots go to the temporary folder.
            coopdash::ScenarioDriver driver(
                dumped, std::cerr, std::nullopt,
                std::vector{std::filesystem::temp_directory_path().string()});
            status = driver.run(lines, "bench");
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        if (status != 0 || !endsInLevel(dumped.str())) {
            return -1;
        }
        if (best < 0 || took.count() < best) {
            best = took.count();
        }
    }
    return best;
}

} // namespace

void measureDriverSpeed(const LevelRun& run, int repeats, FigureTable& table,
                        std::vector<std::string>& problems) {
    double simulated = static_cast<double>(kMenuFrames + run.frames) / kFramesPerSecond;
    std::filesystem::path shot = std::filesystem::temp_directory_path() /
                                 ("coopdash-bench-" + std::to_string(::getpid()) + ".png");
    struct Variant {
        const char* name;
        std::string everySecond;
        bool judged;
    };
    for (const Variant& variant :
         {Variant{"without screenshots", "", true},
          Variant{"with a screenshot a second", "screenshot " + shot.string(), false}}) {
        double wall = bestRun(scriptFor(run, variant.everySecond), repeats);
        Figure figure;
        figure.name =
            std::string("driver speed, level ") + std::to_string(run.level) + ", " + variant.name;
        figure.unit = "× real time";
        if (variant.judged) {
            figure.goal = goals::kDriverSpeed;
        }
        if (wall > 0) {
            figure.ours = simulated / wall;
        }
        figure.note = wall > 0 ? "best of " + std::to_string(repeats) + " runs of " +
                                     std::to_string(static_cast<long>(simulated)) +
                                     " simulated seconds, launch included"
                               : std::string("the script failed");
        if (wall <= 0) {
            problems.push_back(figure.name + ": the driver refused the script, or it did not "
                                             "reach the level");
        }
        table.add(figure);
    }
    std::error_code ignored;
    std::filesystem::remove(shot, ignored);
}

} // namespace bench
