#pragma once

#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// What a figure is read against.
struct Goal {
    enum class Kind { None, RatioAtMost, AtMost, AtLeast };
    Kind kind = Kind::None;
    double limit = 0;
    std::string text; // as the table shows it: "≤ 2 × floor"
};

// One row of the results: our figure, the floor's for the same work where there is one.
struct Figure {
    std::string name; // "simulated frame, level 3"
    std::string unit; // "µs", "ms", "MB", "allocations", "× real time"
    std::optional<double> ours;
    std::optional<double> floor;
    Goal goal;
    std::string note; // why a figure is missing, or what to know in reading it

    // Adds to the note, after what it says already.
    void addNote(const std::string& text) { note += note.empty() ? text : "; " + text; }
    std::optional<double> ratio() const;
    // Whether the goal is met; empty when there is no goal or nothing to judge it by.
    std::optional<bool> met() const;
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
