// The script's lines:
//   "  audio dummy: game 123.4, bare 98.7, ratio 1.25, others 0.02"
//   "  hitch audio dummy: game 17.9 18.2 - 17.5 18.0; bare 18.4 18.1 18.3 18.2 18.5; others 0.02"

#include "WindowStartupLines.h"

#include "FigureTable.h"
#include "Goals.h"
#include "OtherWork.h"

#include <algorithm>
#include <iomanip>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace bench {

namespace {

// Each start's figure of a list such as "17.9 - 18.2"; false when one is "-" or the list is empty.
bool startsOf(const std::string& list, std::vector<double>& values) {
    std::istringstream words(list);
    bool all = true;
    for (std::string word; words >> word;) {
        // The numbers after a "-" are still collected, because hitchRow counts them: "17.9 18.2 -
        // 17.5 18.0" leaves four values and returns false.
        if (word == "-") {
            all = false;
        } else {
            values.push_back(std::stod(word));
        }
    }
    return all && !values.empty();
}

// Builds the row of one start-up line. The two figures are used as read, with no median taken
// here; runs only goes into the note.
Figure startupRow(const std::string& audio, double game, double bare, int runs) {
    Figure figure;
    figure.name = "start-up to the first frame, window under Xvfb, audio " + audio;
    figure.unit = "ms";
    figure.goal = goals::kStartup;
    figure.ours = game;
    figure.floor = bare;
    figure.note = "median of " + std::to_string(runs) + " starts; SDL's choice of renderer";
    return figure;
}

// Builds the row of one hitch line from its raw lists. A gap in the game's list ends in an
// unmeasured row, while a gap in the bare list only costs the row its floor.
Figure hitchRow(const std::string& audio, const std::string& gameList, const std::string& bareList,
                int hitchRuns) {
    Figure figure;
    figure.name =
        "longest frame interval in the 2 s after the first frame, window under Xvfb, audio " +
        audio;
    figure.unit = "ms";
    figure.goal = goals::kNoHitch;
    std::vector<double> game;
    std::vector<double> bare;
    const bool gameMeasured = startsOf(gameList, game);
    const bool bareMeasured = startsOf(bareList, bare);
    // The missing starts are what is left of hitchRuns after the numbers read: with 5 runs and
    // four values the note says "1 of 5".
    if (!gameMeasured) {
        figure.note = "unmeasured: " + std::to_string(hitchRuns - static_cast<int>(game.size())) +
                      " of " + std::to_string(hitchRuns) +
                      " starts showed no frames for the 2 s after their first";
        return figure;
    }
    figure.ours = medianOf(game);
    if (bareMeasured) {
        figure.floor = medianOf(bare);
    }
    std::ostringstream note;
    // max_element needs at least one value, which startsOf has ensured by returning true. For 17.9
    // 18.2 17.5 18.0 the worst is 18.2.
    note << "median of " << game.size() << " starts, the worst " << std::fixed
         << std::setprecision(1) << *std::max_element(game.begin(), game.end())
         << " ms; at scale 2; the floor: the bare SDL program drawing its pictures, paced alike";
    if (!bareMeasured) {
        note << " (unmeasured: a start of it showed no frames for the 2 s)";
    }
    figure.note = note.str();
    return figure;
}

} // namespace

void readWindowStartup(const std::string& output, int runs, int hitchRuns, FigureTable& table) {
    // Both patterns put "others" in group 4, which the shared judging step below relies on. The
    // ratio is matched but not captured, since a group there would shift it.
    static const std::regex startup(
        R"(^  audio (\S+): game ([0-9.]+), bare ([0-9.]+), ratio [0-9.]+, others ([0-9.]+))");
    static const std::regex hitch(
        R"(^  hitch audio (\S+): game ([-0-9. ]*); bare ([-0-9. ]*); others ([0-9.]+))");
    std::istringstream text(output);
    bool any = false;
    for (std::string line; std::getline(text, line);) {
        std::smatch found;
        std::optional<Figure> figure;
        if (std::regex_search(line, found, startup)) {
            figure = startupRow(found[1], std::stod(found[2]), std::stod(found[3]), runs);
        } else if (std::regex_search(line, found, hitch)) {
            figure = hitchRow(found[1], found[2], found[3], hitchRuns);
        }
        // Lines that match neither pattern leave figure empty and are passed over.
        if (figure) {
            judgeOnIdleMachine(*figure, std::stod(found[4]));
            table.add(*figure);
            any = true;
        }
    }
    if (!any) {
        Figure figure;
        figure.name = "start-up to the first frame, window under Xvfb";
        figure.unit = "ms";
        figure.goal = goals::kStartup;
        // find returns npos when there is no newline, and substr then quotes the whole output.
        figure.note = "unmeasured: " + (output.empty() ? std::string("the script did not run")
                                                       : output.substr(0, output.find('\n')));
        table.add(figure);
    }
}

} // namespace bench
