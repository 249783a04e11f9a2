// The bench's command line.

#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The bench's command line (Google Benchmark's own --benchmark_* flags are taken first, and
// --help before them).
struct BenchOptions {
    bool quick = false; // --short: a pass of seconds that only shows the bench still works
    // --allocations-only: record the nine runs, print only the heap allocation figures.
    bool allocationsOnly = false;
    std::optional<std::string> json;          // --json PATH
    std::optional<std::string> windowStartup; // --window-startup BUILD_DIR
    int startupRuns = 15;                     // --startup-runs N
    // --window-play SECONDS: level 9 played in the window for as long at scales 2 and 3, beside
    // the bare SDL loop (with --window-startup's build folder); 0: not measured.
    int windowPlaySeconds = 0;
    // --timed-only: only the figures timed in rounds beside their floors (no memory, heap,
    // window, instruction or driver figures).
    bool timedOnly = false;
    // --driver-only: only the driver-speed figures, which need no other figure's runs.
    bool driverOnly = false;
    // --driver-script PATH: write the script that the whole-process driver figure plays for
    // level 9 (the bot's ten minutes, or one with --short) to PATH and stop, to run or profile
    // the game on by hand.
    std::optional<std::string> driverScript;
    // The child that an instruction count runs under callgrind: --count WHAT --count-frames N.
    std::optional<std::string> count;
    long countFrames = 0;

    static bool parse(const std::vector<std::string>& arguments, BenchOptions& options,
                      std::string& error);
    static std::string usage(const std::string& program);

    // How much each figure plays or runs.
    long runFrames() const { return quick ? 120 : 3600; }
    long hourFrames() const { return quick ? 3600 : 216000; }
    // Short rounds, and many: the two sides of a round are 0.05 s apart, less than a busy
    // machine's other work takes to start or stop, and the spread of 31 leaves out the nine least
    // and the nine most (spreadOf), so that the rounds such work still hits on one side only
    // cannot set it.
    double minTime() const { return quick ? 0.01 : 0.05; }
    int repetitions() const { return quick ? 1 : 31; }
    int driverRepeats() const { return quick ? 1 : 21; }
    long driverMinutes() const { return quick ? 1 : 10; }
    int hitchRuns() const { return quick ? 1 : 5; }
    int windowPlay() const { return quick ? std::min(windowPlaySeconds, 5) : windowPlaySeconds; }
};

} // namespace bench
