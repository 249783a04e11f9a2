// Running the window play script and reading its lines into the figure table.

#include "WindowPlay.h"

#include "CommandOutput.h"
#include "FigureTable.h"
#include "Goals.h"
#include "OtherWork.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace bench {

namespace {

// One program's line of the script:
//   "  play scale 2 game: frames 10800, median 16.7, p99 17.9, p999 21.0, max 24.1, missed 0,
//    allocations 35.21, peak 110.0, others 0.02[, renderer opengl]"
struct PlayLine {
    // Counts such as frames and missed are doubles too, so that parse can fill all the numbers
    // through one array of pointers and the rows can reach them through one type of member
    // pointer.
    double frames = 0;
    double median = 0;
    double p99 = 0;
    double p999 = 0;
    double max = 0;
    double missed = 0;
    double allocations = 0;
    double peak = 0;
    double others = 0; // processors' worth of the rest of the machine's work during the play
    std::string renderer;
};

// The missed-frame goal is for this long a play.
constexpr int kGoalSeconds = 180;

// Each scale's game and bare lines, by scale.
std::map<std::string, std::map<std::string, PlayLine>> parse(const std::string& output) {
    // Static, so the pattern is compiled once. Group 1 is the scale, 2 the program, 3 to 11 the
    // nine numbers, 12 the optional tail and 13 the renderer's name in it. Allocations alone may
    // carry a minus sign.
    static const std::regex pattern(
        R"(^  play scale (\S+) (game|bare): frames ([0-9]+), median ([0-9.]+), p99 ([0-9.]+), )"
        R"(p999 ([0-9.]+), max ([0-9.]+), missed ([0-9]+), allocations (-?[0-9.]+), )"
        R"(peak ([0-9.]+), others ([0-9.]+)(, renderer (\S+))?)");
    std::map<std::string, std::map<std::string, PlayLine>> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);) {
        std::smatch found;
        // Anything else the script prints, error messages included, is passed over here.
        if (!std::regex_search(line, found, pattern)) {
            continue;
        }
        // The entry is made on first use. A second line for the same scale and program overwrites
        // every field of the first.
        PlayLine& into = lines[found[1]][found[2]];
        // The order must be that of the pattern's groups: fields[0], frames, takes group 3 and
        // fields[8], others, takes group 11. A new number needs its place in both.
        double* fields[] = {&into.frames, &into.median,      &into.p99,  &into.p999,  &into.max,
                            &into.missed, &into.allocations, &into.peak, &into.others};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            *fields[i] = std::stod(found[i + 3]);
        }
        into.renderer = found[13].matched ? found[13].str() : "";
    }
    return lines;
}

} // namespace

void measureWindowPlay(const std::string& script, const std::string& buildDir, int seconds,
                       const std::string& scales, const FloorList& floorList, FigureTable& table) {
    // Without a list written in this run, the script would replay whatever an earlier run left.
    const std::string output =
        floorList.calls == 0
            ? "the floor's draw list was not written"
            : commandOutput("sh '" + script + "' '" + buildDir + "' " + std::to_string(seconds) +
                            " '" + scales + "' '" + floorList.path + "' 2>&1");
    // The message about the unwritten list goes through parse as well. It matches nothing, so it
    // ends up as the reason in the note below.
    auto lines = parse(output);
    const std::string played = std::to_string(seconds) + " s of level 9 played in the window";
    if (lines.empty()) {
        // One row without numbers stands in for the whole table, so that the failed measurement
        // still shows. Its note quotes the first line of the output; with no line break in it,
        // find gives npos and substr takes the whole text.
        Figure figure;
        figure.name = "window frame interval, " + played;
        figure.unit = "ms";
        figure.note = "not measured: " + (output.empty() ? std::string("the script did not run")
                                                         : output.substr(0, output.find('\n')));
        table.add(figure);
        return;
    }
    // The scales are map keys of text, so they come in text order: "10" would stand before "2".
    for (const auto& [scale, programs] : lines) {
        auto game = programs.find("game");
        auto bare = programs.find("bare");
        // A scale for which one of the two programs gave no line has nothing to be compared with,
        // and is left out of the table without a row.
        if (game == programs.end() || bare == programs.end()) {
            continue;
        }
        const PlayLine& ours = game->second;
        const PlayLine& floor = bare->second;
        const std::string where = ", " + played + " under Xvfb, scale " + scale;
        // The count was parsed as a double; without the cast, to_string would write 10800.000000.
        const std::string how = std::to_string(static_cast<long>(ours.frames)) + " frames, " +
                                (ours.renderer.empty() ? "SDL's" : ours.renderer) +
                                " renderer; the floor: the bare SDL loop replaying level 9's "
                                "recorded frame (" +
                                std::to_string(floorList.calls) +
                                " SDL calls, its pictures loaded from their files, every "
                                "place scaled as the window scales it) for as long, paced "
                                "alike";
        // The member pointer lets one loop read the same field from the game's line and from the
        // floor's, so a new row needs one entry in the table below.
        struct Row {
            const char* name;
            const char* unit;
            double PlayLine::*field;
            Goal goal;
        };
        const Row rows[] = {
            {"window frame interval, median", "ms", &PlayLine::median, {}},
            {"window frame interval, p99", "ms", &PlayLine::p99, {}},
            {"window frame interval, p99.9", "ms", &PlayLine::p999, {}},
            {"window frame interval, longest", "ms", &PlayLine::max, {}},
            {"window missed frames (intervals over 25 ms)", "frames", &PlayLine::missed,
             goals::kNoMissedFrame},
            {"window peak resident memory", "MB", &PlayLine::peak, {}},
            {"window heap allocations a frame", "allocations", &PlayLine::allocations, {}},
        };
        for (const Row& row : rows) {
            Figure figure;
            figure.name = std::string(row.name) + where;
            figure.unit = row.unit;
            figure.ours = ours.*row.field;
            figure.floor = floor.*row.field;
            figure.goal = row.goal;
            figure.note = how;
            // The busier of the two plays decides, as a disturbance on either side spoils the
            // comparison: with 0.02 beside the game and 0.35 beside the floor, 0.35 is over
            // kMostBusy and the goal is not judged.
            if (row.goal.kind != Goal::Kind::None) {
                // A frame missed while other work held the processors says nothing of ours.
                // So does a play shorter than the goal's.
                judgeOnIdleMachine(figure, std::max(ours.others, floor.others));
                // A play of exactly 180 s is judged, one of 179 s is not. This comes after the
                // check for other work, so it can withdraw a judgement that the check had allowed,
                // and both notes are kept.
                if (seconds < kGoalSeconds) {
                    figure.judgeable = false;
                    figure.addNote("a shorter play than the goal's, so the goal is not judged");
                }
            }
            // The row is recognised by the field it points to, not by its name, so the wording of
            // the name can change freely.
            if (row.field == &PlayLine::allocations) {
                figure.addNote("counted by an LD_PRELOAD malloc counter over the play only");
                // A negative count marks a play that was not counted. Both sides are cleared even
                // if just one is negative, so that no count stands beside a missing one; the row
                // stays in the table with its note.
                if (ours.allocations < 0 || floor.allocations < 0) {
                    figure.ours.reset();
                    figure.floor.reset();
                    figure.addNote("not counted: the counter did not note the play's start");
                }
            }
            table.add(figure);
        }
    }
}

} // namespace bench
