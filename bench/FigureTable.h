// The bench's results: each figure beside its floor's and read against its goal.

#pragma once

#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// What a figure is read against.
struct Goal {
    enum class Kind { None, RatioAtMost, RatioAtLeast, AtMost, AtLeast };
    Kind kind = Kind::None;
    double limit = 0;
    std::string text; // as the table shows it: "≤ 2 × floor"
};

// Where a measured figure lies, from the repetitions it was measured in (see spreadOf).
struct Spread {
    double low = 0;
    double high = 0;
    // Half the range, as a fraction of the median: 0.03 is "± 3 %".
    double relativeTo(double median) const { return median > 0 ? (high - low) / 2 / median : 0; }
};

// The median of values (of an even count, the upper of the middle two); 0 for none.
double medianOf(std::vector<double> values);
// The range of repeated figures that holds their true median with a chance of 95 % or more,
// whatever their distribution: from the k-th least to the k-th most, for the largest k that
// allows (of 31, the tenth: 97.1 %; of 21, the sixth: 97.3 %), so that a stray
// repetition or two cannot set it. Of six or fewer, from the least to the most.
Spread spreadOf(std::vector<double> values);

// What a goal comes to once the spread is taken into account.
enum class Verdict {
    None,    // no goal, or nothing to judge it by
    Met,     // met all across the spread
    NotMet,  // missed all across the spread
    Unclear, // the spread straddles the goal: this run cannot tell
    // A goal with nothing measured to judge it by (a start that showed no frames, a driver
    // that failed): never met.
    Unmeasured,
};

// One row of the results: our figure, the floor's for the same work where there is one.
struct Figure {
    std::string name; // "simulated frame, level 3"
    std::string unit; // "µs", "ms", "MB", "allocations", "× real time"
    std::optional<double> ours;
    std::optional<double> floor;
    // Of figures measured several times over: ours and the floor's range (empty: exact, or
    // measured once).
    std::optional<Spread> oursSpread;
    std::optional<Spread> floorSpread;
    // Ours over the floor's, repetition by repetition, where each repetition measured the two one
    // right after the other: the ratio is then their median, its range their spread, so that a
    // busy spell that slows a pair slows both of its sides and leaves the ratio be.
    std::vector<double> pairedRatios;
    Goal goal;
    // False when the run could not show whether the goal is met (the note says why): then the
    // goal is unclear whatever the figures say.
    bool judgeable = true;
    std::string note; // why a figure is missing, or what to know in reading it

    // Adds to the note, after what it says already.
    void addNote(const std::string& text) { note += note.empty() ? text : "; " + text; }
    std::optional<double> ratio() const;
    // The ratio's range: that of the paired ratios, or else our least over the floor's most and
    // our most over the floor's least.
    std::optional<Spread> ratioSpread() const;
    Verdict verdict() const;
};

class FigureTable {
public:
    void add(Figure figure) { figures_.push_back(std::move(figure)); }
    void append(const FigureTable& other) {
        figures_.insert(figures_.end(), other.figures_.begin(), other.figures_.end());
    }
    const std::vector<Figure>& figures() const { return figures_; }
    // A Markdown table: figure, ours, floor, ratio, goal, met, note.
    void print(std::ostream& out) const;
    nlohmann::json toJson() const;

private:
    std::vector<Figure> figures_;
};

} // namespace bench
