// Keeping each benchmark's time per iteration, round by round, from Google Benchmark's runs.

#include "BenchmarkResults.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>

namespace bench {

namespace {

// Times pairs of benchmarks in interleaved rounds and turns the results back into one figure for
// each pair. registerPair only stores a pair in a shared list; registerRounds hands the whole list
// to Google Benchmark, with the side and the round written into each name, and empties it. While
// the benchmarks run, ReportRuns takes the names apart again and files each time by name and
// round. The reading methods, pairFigure above all, give full answers only once the run is over.
struct KeptPair {
    std::string name;
    std::function<void(benchmark::State&)> ours;
    std::function<void(benchmark::State&)> floor;
    Timing timing;
};

std::vector<KeptPair>& keptPairs() {
    // Built on the first call and shared by registerPair and registerRounds, so it does not depend
    // on the order in which other static objects are set up.
    static std::vector<KeptPair> pairs;
    return pairs;
}

// "NAME/ours#3" as the name and the round; a name without a round is round 0.
std::pair<std::string, int> splitRound(const std::string& registered) {
    // The last '#' is the one that registerRounds added, so a pair's own name may hold one:
    // "a#b/ours#3" gives "a#b/ours" and 3.
    std::size_t mark = registered.rfind('#');
    if (mark == std::string::npos) {
        return {registered, 0};
    }
    return {registered.substr(0, mark), std::atoi(registered.c_str() + mark + 1)};
}

std::vector<double> valuesOf(const std::map<int, double>& byRound) {
    std::vector<double> values;
    values.reserve(byRound.size());
    for (const auto& [round, seconds] : byRound) {
        values.push_back(seconds);
    }
    return values;
}

} // namespace

void BenchmarkResults::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // The name as registered, without the settings Google Benchmark appends to it.
        auto [name, round] = splitRound(run.run_name.function_name);
        if (run.error_occurred) {
            // Filed without the round, so one failed round makes seconds() empty for the whole
            // benchmark, whatever the other rounds measured.
            errors_[name] = run.error_message;
        } else if (run.run_type == Run::RT_Iteration) {
            // Only plain iterations count, not the aggregates the library can report. The time
            // comes in the run's own unit and the multiplier is that unit's count in a second: 250
            // µs / 1e6 = 0.00025 s.
            rounds_[name][round] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    // The base class does the printing; without this call the times would be kept but not shown.
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> BenchmarkResults::seconds(const std::string& name) const {
    auto found = rounds_.find(name);
    if (found == rounds_.end() || errors_.count(name) != 0) {
        return std::nullopt;
    }
    return medianOf(valuesOf(found->second));
}

std::optional<Spread> BenchmarkResults::spread(const std::string& name) const {
    auto found = rounds_.find(name);
    // One round has no spread, as in a short pass with its single repetition.
    if (found == rounds_.end() || found->second.size() < 2) {
        return std::nullopt;
    }
    return spreadOf(valuesOf(found->second));
}

std::vector<double> BenchmarkResults::pairedRatios(const std::string& name) const {
    std::vector<double> ratios;
    auto ours = rounds_.find(name + "/ours");
    auto floor = rounds_.find(name + "/floor");
    if (ours == rounds_.end() || floor == rounds_.end()) {
        return ratios;
    }
    for (const auto& [round, seconds] : ours->second) {
        auto theirs = floor->second.find(round);
        // A round counts only if both sides have it, and a floor of zero is left out since it
        // cannot be divided by. With ours at 6 and 8 in rounds 0 and 1 and the floor at 3 in round
        // 0 alone, the result is the one ratio 2.
        if (theirs != floor->second.end() && theirs->second > 0) {
            ratios.push_back(seconds / theirs->second);
        }
    }
    return ratios;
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
    // Pointers into figure let one loop fill both halves.
    struct Side {
        const char* name;
        std::optional<double>* value;
        std::optional<Spread>* spread;
    };
    for (Side side : {Side{"ours", &figure.ours, &figure.oursSpread},
                      Side{"floor", &figure.floor, &figure.floorSpread}}) {
        std::string which = name + "/" + side.name;
        // A side without a time leaves its value empty. It gets a note only if an error was kept;
        // a benchmark that a filter left out has neither.
        if (auto time = seconds(which)) {
            *side.value = *time * unit.perSecond;
            if (auto range = spread(which)) {
                *side.spread = Spread{range->low * unit.perSecond, range->high * unit.perSecond};
            }
        } else if (std::string why = error(which); !why.empty()) {
            figure.note = std::string(side.name) + " failed: " + why;
        }
    }
    if (figure.ours && figure.floor) {
        figure.pairedRatios = pairedRatios(name);
    }
    return figure;
}

void registerPair(const std::string& name, std::function<void(benchmark::State&)> ours,
                  std::function<void(benchmark::State&)> floor, Timing timing) {
    // The bodies run much later, inside RunSpecifiedBenchmarks, so whatever they refer to must
    // live until that returns.
    keptPairs().push_back({name, std::move(ours), std::move(floor), timing});
}

void registerRounds() {
    std::vector<KeptPair>& pairs = keptPairs();
    // The pair with the most repetitions sets the number of rounds, and the others drop out early:
    // with 31 and 1, the second pair runs in round 0 only.
    int rounds = 1;
    for (const KeptPair& pair : pairs) {
        rounds = std::max(rounds, pair.timing.repetitions);
    }
    // Timed by the processor time of the bench's one thread (Google Benchmark's CPU time), which
    // other work on a busy machine stretches far less than it stretches the wall clock.
    auto add = [](const KeptPair& pair, const char* side, int round,
                  const std::function<void(benchmark::State&)>& body) {
        // This form of the name is what splitRound and pairedRatios take apart, so the three must
        // change together. Each round is a benchmark of its own, and the minimum time holds for
        // each.
        std::string name = pair.name + side + "#" + std::to_string(round);
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->MinTime(pair.timing.minTime)
            ->Unit(benchmark::kMicrosecond);
    };
    // Indices are shuffled and not the pairs, so each pair keeps its index, which the alternation
    // below relies on.
    std::vector<std::size_t> order(pairs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 shuffler(20260101); // a fixed seed: every bench run times in the same order
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (std::size_t index : order) {
            const KeptPair& pair = pairs[index];
            if (round >= pair.timing.repetitions) {
                continue;
            }
            // Which side runs first alternates, so that neither always finds the other's work
            // in the caches.
            bool floorFirst = (round + static_cast<int>(index)) % 2 == 1;
            // For the pair at index 2, round 0 gives an even sum and ours goes first; round 1
            // gives 3 and the floor goes first.
            add(pair, floorFirst ? "/floor" : "/ours", round, floorFirst ? pair.floor : pair.ours);
            add(pair, floorFirst ? "/ours" : "/floor", round, floorFirst ? pair.ours : pair.floor);
        }
    }
    // Emptied so that a second call does not register the same pairs again. The registered
    // benchmarks hold their own copies of the bodies.
    pairs.clear();
}

} // namespace bench
