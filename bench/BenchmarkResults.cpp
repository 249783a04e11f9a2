#include "BenchmarkResults.h"

namespace bench {

void BenchmarkResults::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // The name as registered, without the settings Google Benchmark appends to it.
        const std::string& name = run.run_name.function_name;
        bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred) {
            errors_[name] = run.error_message;
        } else if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
            seconds_[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> BenchmarkResults::seconds(const std::string& name) const {
    auto found = seconds_.find(name);
    return found != seconds_.end() ? std::optional<double>(found->second) : std::nullopt;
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
    for (auto [side, value] :
         {std::pair{"ours", &figure.ours}, std::pair{"floor", &figure.floor}}) {
        std::string which = name + "/" + side;
        if (auto time = seconds(which)) {
            *value = *time * unit.perSecond;
        } else if (std::string why = error(which); !why.empty()) {
            figure.note = std::string(side) + " failed: " + why;
        }
    }
    return figure;
}

void registerPair(const std::string& name, std::function<void(benchmark::State&)> ours,
                  std::function<void(benchmark::State&)> floor, Timing timing) {
    auto add = [&](const char* side, std::function<void(benchmark::State&)> body) {
        auto* benchmark = benchmark::RegisterBenchmark((name + side).c_str(), std::move(body))
                              ->MinTime(timing.minTime)
                              ->UseRealTime()
                              ->Unit(benchmark::kMicrosecond);
        if (timing.repetitions > 1) {
            benchmark->Repetitions(timing.repetitions)->ReportAggregatesOnly(true);
        }
    };
    add("/ours", std::move(ours));
    add("/floor", std::move(floor));
}

} // namespace bench
