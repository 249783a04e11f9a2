// Reading the bench's command line, with a message for each mistake.

#include "BenchOptions.h"

#include <charconv>

namespace bench {

// Walks the words once, storing each option as it is met, and then checks the options against each
// other. An option that takes a value fetches it through the value lambda, which moves the shared
// index on. The first mistake stops the reading, leaving a message in error and false as the
// result; options may then be partly filled, so a caller must not go on with it. An option given
// twice keeps its last value.
bool BenchOptions::parse(const std::vector<std::string>& arguments, BenchOptions& options,
                         std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // Gives the word after the option and steps i onto it, so that the loop's own ++i then
        // passes it by. On the last word it sets error and returns null, and the caller only has
        // to return false. The next word is taken whatever it looks like: "--json --short" writes
        // to a file named --short.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = word + " needs " + what;
                return nullptr;
            }
            return &arguments[++i];
        };
        if (word == "--short") {
            options.quick = true;
        } else if (word == "--allocations-only") {
            options.allocationsOnly = true;
        } else if (word == "--timed-only") {
            options.timedOnly = true;
        } else if (word == "--driver-only") {
            options.driverOnly = true;
        } else if (word == "--driver-script") {
            const std::string* path = value("a file name");
            if (path == nullptr) {
                return false;
            }
            options.driverScript = *path;
        } else if (word == "--json") {
            const std::string* path = value("a file name");
            if (path == nullptr) {
                return false;
            }
            options.json = *path;
        } else if (word == "--window-startup") {
            const std::string* folder = value("the build folder");
            if (folder == nullptr) {
                return false;
            }
            options.windowStartup = *folder;
        } else if (word == "--count") {
            const std::string* what = value("what to count");
            if (what == nullptr) {
                return false;
            }
            options.count = *what;
        } else if (word == "--count-frames") {
            const std::string* count = value("a number of frames");
            if (count == nullptr) {
                return false;
            }
            // from_chars reads the number straight into options and stops at the first character
            // that does not fit.
            auto [end, problem] =
                std::from_chars(count->data(), count->data() + count->size(), options.countFrames);
            // All three tests are needed: an empty or too large number sets problem, "12x" reads
            // as 12 but leaves end before the x, and "0" or "-5" reads well but is below 1.
            if (problem != std::errc() || end != count->data() + count->size() ||
                options.countFrames < 1) {
                error = "--count-frames takes a whole number above 0, not \"" + *count + "\"";
                return false;
            }
        } else if (word == "--startup-runs" || word == "--window-play") {
            // The two options share one reading of a number, and word tells them apart three
            // times: in the message, in the lowest value and in the field that is set.
            const std::string* count =
                value(word == "--startup-runs" ? "a number of runs" : "a number of seconds");
            if (count == nullptr) {
                return false;
            }
            // Zero is a real value for --window-play, meaning not played, but zero starts of a
            // program would measure nothing.
            const int lowest = word == "--startup-runs" ? 1 : 0;
            // Read into a local first, so that a number out of range, such as 1001, never reaches
            // options.
            int number = 0;
            auto [end, problem] =
                std::from_chars(count->data(), count->data() + count->size(), number);
            if (problem != std::errc() || end != count->data() + count->size() || number < lowest ||
                number > 1000) {
                error = word + " takes a whole number from " + std::to_string(lowest) +
                        " to 1000, not \"" + *count + "\"";
                return false;
            }
            (word == "--startup-runs" ? options.startupRuns : options.windowPlaySeconds) = number;
        } else {
            // Plain words without dashes end here too, since the bench takes no positional
            // arguments.
            error = "unknown argument \"" + word + "\"";
            return false;
        }
    }
    // These checks wait until all words are read, so that the order of the options does not
    // matter: --window-play may stand before --window-startup.
    if (options.driverOnly && options.driverScript) {
        error = "--driver-only measures and --driver-script only writes a script: choose one";
        return false;
    }
    // Looks at the seconds, not at whether the option was given, so --window-play 0 passes without
    // a folder.
    if (options.windowPlaySeconds > 0 && !options.windowStartup) {
        error = "--window-play plays the window built in --window-startup's folder: name it";
        return false;
    }
    return true;
}

// Returns the text and leaves the stream to main: standard output for --help, standard error after
// a mistake. The defaults named in it (15 runs, 0 seconds) are written by hand and must be changed
// together with the initial values in BenchOptions.
std::string BenchOptions::usage(const std::string& program) {
    return "usage: " + program +
           " [--short] [--json PATH]\n"
           "       [--allocations-only | --timed-only | --driver-only | --driver-script PATH]\n"
           "       [--window-startup BUILD_DIR [--startup-runs N] [--window-play SECONDS]]\n"
           "       [--benchmark_filter=REGEX ...]\n"
           "Measures the game against the bare libraries doing the same work and prints the\n"
           "table of figures, floors and ratios.\n"
           "  --short                a quick pass that only shows everything still runs\n"
           "  --json PATH            also write every figure to PATH\n"
           "  --allocations-only     only the heap allocations in the nine levels' play (a few\n"
           "                         seconds; the window's figures are left out too)\n"
           "  --timed-only           only the figures timed beside their floors, round after\n"
           "                         round (a few minutes; no window figures either)\n"
           "  --driver-only          measure only the driver's speed (no window figures either)\n"
           "  --driver-script PATH   write the script the driver's level 9 figure plays to PATH\n"
           "                         and stop (to run or profile coopdash on it by hand)\n"
           "  --window-startup DIR   time the window's start-up under Xvfb with the coopdash\n"
           "                         and bare_window programs built in DIR\n"
           "  --startup-runs N       starts of each program for that (default 15)\n"
           "  --window-play SECONDS  play level 9 in that window for SECONDS at scales 2 and 3,\n"
           "                         beside the bare SDL loop (default 0: not played)\n"
           "Instructions are counted by running this program under valgrind, with\n"
           "--count WHAT --count-frames N (not for use by hand).\n";
}

} // namespace bench
