// Keeping each benchmark's time per iteration, median and range from Google Benchmark's runs.

#include "BenchmarkResults.h"

#include <algorithm>

namespace bench {

void BenchmarkResults::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // The name as registered, without the settings Google Benchmark appends to it.
        const std::string& name = run.run_name.function_name;
        bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.error_occurred) {
            errors_[name] = run.error_message;
        } else if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
            seconds_[name] = seconds;
        }
        if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.repetitions > 1) {
            repetitions_[name].push_back(seconds);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> BenchmarkResults::seconds(const std::string& name) const {
    auto found = seconds_.find(name);
    return found != seconds_.end() ? std::optional<double>(found->second) : std::nullopt;
}

std::optional<Spread> BenchmarkResults::spread(const std::string& name) const {
    auto found = repetitions_.find(name);
    if (found == repetitions_.end() || found->second.size() < 2) {
        return std::nullopt;
    }
    auto [least, most] = std::minmax_element(found->second.begin(), found->second.end());
    return Spread{*least, *most};
}

std::string BenchmarkResults::error(const std::string& name) const {
    auto found = errors_.find(name);
    return found != errors_.end() ? found->second : std::string();
}

Figure BenchmarkResults::pairFigure(const std::string& name, std::string title, Unit unit,
                                    const Goal& goal) const {
    Figure figure;
    figure.name = std::move(title);
    figure.unit = unit.name;
    figure.goal = goal;
    struct Side {
        const char* name;
        std::optional<double>* value;
        std::optional<Spread>* spread;
    };
    for (Side side : {Side{"ours", &figure.ours, &figure.oursSpread},
                      Side{"floor", &figure.floor, &figure.floorSpread}}) {
        std::string which = name + "/" + side.name;
        if (auto time = seconds(which)) {
            *side.value = *time * unit.perSecond;
            if (auto range = spread(which)) {
                *side.spread = Spread{range->low * unit.perSecond, range->high * unit.perSecond};
            }
        } else if (std::string why = error(which); !why.empty()) {
            figure.note = std::string(side.name) + " failed: " + why;
        }
    }
    return figure;
}

void registerPair(const std::string& name, std::function<void(benchmark::State&)> ours,
                  std::function<void(benchmark::State&)> floor, Timing timing) {
    // Timed by the processor time of the bench's one thread (Google Benchmark's CPU time), which
    // other work on a busy machine stretches far less than it stretches the wall clock.
    auto add = [&](const char* side, std::function<void(benchmark::State&)> body) {
        auto* benchmark = benchmark::RegisterBenchmark((name + side).c_str(), std::move(body))
                              ->MinTime(timing.minTime)
                              ->Unit(benchmark::kMicrosecond);
        if (timing.repetitions > 1) {
            // Each repetition is reported, not only their aggregates: the spread is read from
            // them.
            benchmark->Repetitions(timing.repetitions);
        }
    };
    add("/ours", std::move(ours));
    add("/floor", std::move(floor));
}

} // namespace bench
