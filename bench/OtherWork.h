// How busy other programs kept the machine's processors over a span of the bench's.

#pragma once

#include <chrono>
#include <optional>
#include <sys/resource.h>

namespace bench {

struct Figure;

// The user and system time in used, in seconds.
double processorSeconds(const rusage& used);

// Processors kept busy by the rest of the machine from construction on: the busy time of all
// processors (/proc/stat) less this process's and its waited-for children's own. A figure of
// time alone, not a ratio, is judged only where this stays at or under kMostBusy.
class OtherWork {
public:
    // On average, in processors (0.5: half of one kept busy throughout).
    static constexpr double kMostBusy = 0.2;

    OtherWork();
    // Since construction; empty where /proc/stat cannot be read.
    std::optional<double> processorsBusy() const;

private:
    std::optional<double> machineBusy_; // seconds, all processors
    double own_;                        // seconds, this process and its children
    std::chrono::steady_clock::time_point began_;
};

// A figure of time alone, or a ratio of two sides not timed in the same rounds, is judged only
// where the rest of the machine stayed idle while it was measured: othersBusy (processors' worth,
// empty where it could not be read) at most OtherWork::kMostBusy. Else its goal is unclear. The
// note says how busy it was either way.
void judgeOnIdleMachine(Figure& figure, std::optional<double> othersBusy);

} // namespace bench
