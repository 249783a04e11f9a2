// Printing the figure table and writing it as JSON.

#include "FigureTable.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace bench {

namespace {

// Three significant digits, enough to read a ratio by.
std::string shown(std::optional<double> value, const std::string& unit = "") {
    // A figure that was never measured shows as a bare dash, without its unit.
    if (!value) {
        return "-";
    }
    std::ostringstream text;
    double magnitude = std::fabs(*value);
    // Decimals go by the size before rounding: 250.4 prints as 250, 42.34 as 42.3 and 1.036 as
    // 1.04. An exact 0 prints without decimals.
    int decimals = magnitude >= 100 || magnitude == 0 ? 0 : magnitude >= 10 ? 1 : 2;
    text << std::fixed << std::setprecision(decimals) << *value;
    if (!unit.empty()) {
        text << " " << unit;
    }
    return text.str();
}

// Null keeps the key in the row, so a reader can tell "not measured" from a measured 0.
nlohmann::json orNull(std::optional<double> value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json orNull(std::optional<Spread> spread) {
    return spread ? nlohmann::json::array({spread->low, spread->high}) : nlohmann::json(nullptr);
}

// A figure with its spread: "1.04 µs ± 3 %".
std::string shown(std::optional<double> value, std::optional<Spread> spread,
                  const std::string& unit) {
    std::string text = shown(value, unit);
    if (value && spread) {
        std::ostringstream plusMinus;
        // Half the range over the value shown: 1.00 to 1.06 around 1.03 gives 0.03 / 1.03, printed
        // as 3 %. A value of 0 or less gets 0 %, as relativeTo does not divide by it.
        plusMinus << std::fixed << std::setprecision(0) << 100 * spread->relativeTo(*value);
        text += " ± " + plusMinus.str() + " %";
    }
    return text;
}

// Judges value, lying between low and high, against an upper limit (a lower one when atLeast).
Verdict judged(double low, double high, double limit, bool atLeast) {
    // The whole range must lie on one side to decide: at least 0.8 is met by 0.82 to 0.90, missed
    // by 0.70 to 0.78 and unclear for 0.75 to 0.85. A range that just touches the limit on its
    // good side counts as met.
    if (atLeast) {
        return low >= limit ? Verdict::Met : high < limit ? Verdict::NotMet : Verdict::Unclear;
    }
    return high <= limit ? Verdict::Met : low > limit ? Verdict::NotMet : Verdict::Unclear;
}

const char* verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Met:
        return "yes";
    case Verdict::NotMet:
        return "**no**";
    case Verdict::Unclear:
        return "unclear";
    case Verdict::Unmeasured:
        return "unmeasured";
    // Leaves the switch for the dash below; with no default label, a compiler can warn when a new
    // verdict is not handled.
    case Verdict::None:
        break;
    }
    return "-";
}

} // namespace

double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    // Index n / 2: of three values the second, of four the third.
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // Puts only the middle element in its sorted place, which is cheaper than a full sort; it
    // reorders the vector, hence the copy taken by value.
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

Spread spreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    // The range from the (k+1)-th least to the (k+1)-th most misses the median only when k or
    // fewer of n repetitions lie on one side of it: 2 P(X <= k) for X binomial (n, 1/2).
    const std::size_t n = values.size();
    // Stays 0, the full range, when even k = 0 is too likely to miss or there are too few values
    // to enter the loop.
    std::size_t trimmed = 0;
    double below = 0;                       // P(X <= k)
    double term = std::pow(0.5, double(n)); // P(X = k), from k = 0
    // The bound keeps the two picked ranks from meeting or crossing. With n = 9, twice the tail is
    // 2/512 at k = 0 and 20/512 (0.039) at k = 1, both kept; at k = 2 it is 92/512 (0.18), which
    // stops the loop. One value is then trimmed at each end, leaving values[1] to values[7].
    for (std::size_t k = 0; 2 * (k + 1) < n; ++k) {
        below += term;
        if (2 * below > 0.05) {
            break;
        }
        trimmed = k;
        // Steps from P(X = k) to P(X = k + 1) without factorials: for n = 9, 1/512 times 9/1 is
        // 9/512.
        term *= double(n - k) / double(k + 1);
    }
    return Spread{values[trimmed], values[n - 1 - trimmed]};
}

std::optional<double> Figure::ratio() const {
    // Both sides are needed even when paired ratios exist, and a floor of 0 gives no ratio rather
    // than an infinite one.
    if (!ours || !floor || *floor <= 0) {
        return std::nullopt;
    }
    return pairedRatios.empty() ? *ours / *floor : medianOf(pairedRatios);
}

std::optional<Spread> Figure::ratioSpread() const {
    // Past this check ours and floor both hold values, which the dereferences below rely on.
    if (!ratio()) {
        return std::nullopt;
    }
    if (!pairedRatios.empty()) {
        // A single pair has a ratio but no range.
        return pairedRatios.size() >= 2 ? std::optional<Spread>(spreadOf(pairedRatios))
                                        : std::nullopt;
    }
    // A side without a spread counts as a single point, so the other side's spread alone can still
    // give a range.
    Spread mine = oursSpread.value_or(Spread{*ours, *ours});
    Spread theirs = floorSpread.value_or(Spread{*floor, *floor});
    if (!oursSpread && !floorSpread) {
        return std::nullopt;
    }
    if (theirs.low <= 0) {
        return std::nullopt;
    }
    // The widest reading of both: ours 2.0 to 2.2 over a floor of 1.0 to 1.1 gives 1.82 to 2.2.
    return Spread{mine.low / theirs.high, mine.high / theirs.low};
}

Verdict Figure::verdict() const {
    switch (goal.kind) {
    case Goal::Kind::None:
        return Verdict::None;
    case Goal::Kind::RatioAtMost:
    case Goal::Kind::RatioAtLeast:
        if (auto r = ratio()) {
            // Checked only once a ratio exists, so a missing figure stays unmeasured rather than
            // unclear.
            if (!judgeable) {
                return Verdict::Unclear;
            }
            // Without a range the ratio stands as a point, and the answer is then a plain met or
            // not met.
            Spread range = ratioSpread().value_or(Spread{*r, *r});
            return judged(range.low, range.high, goal.limit, goal.kind == Goal::Kind::RatioAtLeast);
        }
        return Verdict::Unmeasured;
    case Goal::Kind::AtMost:
    case Goal::Kind::AtLeast:
        // These goals limit our own figure, so the floor plays no part here.
        if (ours) {
            if (!judgeable) {
                return Verdict::Unclear;
            }
            Spread range = oursSpread.value_or(Spread{*ours, *ours});
            return judged(range.low, range.high, goal.limit, goal.kind == Goal::Kind::AtLeast);
        }
        return Verdict::Unmeasured;
    }
    return Verdict::None;
}

void FigureTable::print(std::ostream& out) const {
    out << "| figure | ours | floor | ratio | goal | met | note |\n"
        << "|---|---:|---:|---:|---|---|---|\n";
    for (const Figure& figure : figures_) {
        std::optional<double> ratio = figure.ratio();
        std::optional<Spread> ratioSpread = figure.ratioSpread();
        std::string ratioText = "-";
        if (ratio) {
            ratioText = shown(ratio) + " ×";
            if (ratioSpread) {
                ratioText += " (" + shown(ratioSpread->low) + "-" + shown(ratioSpread->high) + ")";
            }
        }
        // Names, goals and notes go in unescaped, so a vertical bar or line break in one would
        // split the row.
        out << "| " << figure.name << " | " << shown(figure.ours, figure.oursSpread, figure.unit)
            << " | " << shown(figure.floor, figure.floorSpread, figure.unit) << " | " << ratioText
            << " | " << (figure.goal.text.empty() ? "-" : figure.goal.text) << " | "
            << verdictText(figure.verdict()) << " | " << figure.note << " |\n";
    }
}

nlohmann::json FigureTable::toJson() const {
    // Made an array from the start, so a table without figures gives [] and not null.
    nlohmann::json rows = nlohmann::json::array();
    for (const Figure& figure : figures_) {
        Verdict verdict = figure.verdict();
        // Numbers go out unrounded, unlike in the printed table. "met" is null for none, unclear
        // and unmeasured alike; "verdict" tells them apart, in the table's own wording, Markdown
        // asterisks included.
        rows.push_back({{"figure", figure.name},
                        {"unit", figure.unit},
                        {"ours", orNull(figure.ours)},
                        {"floor", orNull(figure.floor)},
                        {"ratio", orNull(figure.ratio())},
                        {"oursRange", orNull(figure.oursSpread)},
                        {"floorRange", orNull(figure.floorSpread)},
                        {"ratioRange", orNull(figure.ratioSpread())},
                        {"goal", figure.goal.text.empty() ? nlohmann::json(nullptr)
                                                          : nlohmann::json(figure.goal.text)},
                        {"met", verdict == Verdict::Met      ? nlohmann::json(true)
                                : verdict == Verdict::NotMet ? nlohmann::json(false)
                                                             : nlohmann::json(nullptr)},
                        {"verdict", verdictText(verdict)},
                        {"note", figure.note}});
    }
    return rows;
}

} // namespace bench
