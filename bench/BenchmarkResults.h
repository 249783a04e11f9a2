// Google Benchmark's console report, kept by benchmark name for the figure table.

#pragma once

#include "FigureTable.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Google Benchmark's console report, kept as well: the processor time per iteration of each
// benchmark, by name: the median of its repetitions where it was repeated, and their range.
class BenchmarkResults : public benchmark::ConsoleReporter {
public:
    BenchmarkResults() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    // Seconds per iteration, or empty when it did not run or failed.
    std::optional<double> seconds(const std::string& name) const;
    // The least and the most of its repetitions, in seconds per iteration; empty when it ran
    // once.
    std::optional<Spread> spread(const std::string& name) const;
    // Why the benchmark failed, or empty.
    std::string error(const std::string& name) const;

    struct Unit {
        const char* name;
        double perSecond;
    };
    static constexpr Unit kMicroseconds{"µs", 1e6};
    static constexpr Unit kMilliseconds{"ms", 1e3};
    // The row of the pair registered as name: our time and the floor's per iteration, read
    // against goal. A side that failed says why in the note.
    Figure pairFigure(const std::string& name, std::string title, Unit unit,
                      const Goal& goal) const;

private:
    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, double> seconds_;
    std::map<std::string, std::string> errors_;
};

// How long each benchmark runs: at least minTime seconds, that many times over.
struct Timing {
    double minTime;
    int repetitions;
};

// Registers "NAME/ours" and "NAME/floor".
void registerPair(const std::string& name, std::function<void(benchmark::State&)> ours,
                  std::function<void(benchmark::State&)> floor, Timing timing);

} // namespace bench
