#include "FigureTable.h"

#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace bench {

namespace {

// Three significant digits, enough to read a ratio by.
std::string shown(std::optional<double> value, const std::string& unit = "") {
    if (!value) {
        return "-";
    }
    std::ostringstream text;
    double magnitude = std::fabs(*value);
    int decimals = magnitude >= 100 || magnitude == 0 ? 0 : magnitude >= 10 ? 1 : 2;
    text << std::fixed << std::setprecision(decimals) << *value;
    if (!unit.empty()) {
        text << " " << unit;
    }
    return text.str();
}

nlohmann::json orNull(std::optional<double> value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

} // namespace

std::optional<double> Figure::ratio() const {
    if (!ours || !floor || *floor <= 0) {
        return std::nullopt;
    }
    return *ours / *floor;
}

std::optional<bool> Figure::met() const {
    switch (goal.kind) {
    case Goal::Kind::None:
        return std::nullopt;
    case Goal::Kind::RatioAtMost:
        if (auto r = ratio()) {
            return *r <= goal.limit;
        }
        return std::nullopt;
    case Goal::Kind::AtMost:
        if (ours) {
            return *ours <= goal.limit;
        }
        return std::nullopt;
    case Goal::Kind::AtLeast:
        if (ours) {
            return *ours >= goal.limit;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void FigureTable::print(std::ostream& out) const {
    out << "| figure | ours | floor | ratio | goal | met | note |\n"
        << "|---|---:|---:|---:|---|---|---|\n";
    for (const Figure& figure : figures_) {
        std::optional<bool> met = figure.met();
        std::optional<double> ratio = figure.ratio();
        out << "| " << figure.name << " | " << shown(figure.ours, figure.unit) << " | "
            << shown(figure.floor, figure.unit) << " | "
            << (ratio ? shown(ratio) + " ×" : std::string("-")) << " | "
            << (figure.goal.text.empty() ? "-" : figure.goal.text) << " | "
            << (met ? (*met ? "yes" : "**no**") : "-") << " | " << figure.note << " |\n";
    }
}

nlohmann::json FigureTable::toJson() const {
    nlohmann::json rows = nlohmann::json::array();
    for (const Figure& figure : figures_) {
        std::optional<bool> met = figure.met();
        rows.push_back({{"figure", figure.name},
                        {"unit", figure.unit},
                        {"ours", orNull(figure.ours)},
                        {"floor", orNull(figure.floor)},
                        {"ratio", orNull(figure.ratio())},
                        {"goal", figure.goal.text.empty() ? nlohmann::json(nullptr)
                                                          : nlohmann::json(figure.goal.text)},
                        {"met", met ? nlohmann::json(*met) : nlohmann::json(nullptr)},
                        {"note", figure.note}});
    }
    return rows;
}

} // namespace bench
