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
// benchmark, by name, in each round it ran in (registerRounds): the median of the rounds, their
// spread, and each round's ratio of a pair's two sides.
class BenchmarkResults : public benchmark::ConsoleReporter {
public:
    BenchmarkResults() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    // Seconds per iteration, or empty when it did not run or failed.
    std::optional<double> seconds(const std::string& name) const;
    // The spread of its rounds (spreadOf), in seconds per iteration; empty when it ran once.
    std::optional<Spread> spread(const std::string& name) const;
    // Of the pair registered as name: "ours" over "floor", round by round, in the rounds where
    // both sides ran.
    std::vector<double> pairedRatios(const std::string& name) const;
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
    // Seconds per iteration by benchmark name, then by round.
    std::map<std::string, std::map<int, double>> rounds_;
    std::map<std::string, std::string> errors_;
};

// How long each benchmark runs: at least minTime seconds, in each of that many rounds.
struct Timing {
    double minTime;
    int repetitions;
};

// Keeps the pair "NAME/ours" and "NAME/floor" for registerRounds.
void registerPair(const std::string& name, std::function<void(benchmark::State&)> ours,
                  std::function<void(benchmark::State&)> floor, Timing timing);
// Registers every kept pair with Google Benchmark, once for each round: a round runs each pair's
// two sides one right after the other (which goes first alternates), the pairs in an order
// shuffled afresh in each round but the same in every bench run. Their names are
// "NAME/ours#ROUND" and "NAME/floor#ROUND".
void registerRounds();

} // namespace bench
