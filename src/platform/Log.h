// The platform log: prioritised, tagged lines on standard error, or to a test's sink.

#pragma once

#include <string>

namespace engine {

// The platform log. Every line goes to standard error with its priority and tag; debug lines
// only when verbose output is on (the desktop's --verbose). Standard output is never used, so
// the scenario driver's output carries nothing but its dumps.
class Log {
public:
    enum class Priority { Debug, Info, Warning, Error };

    static void write(Priority priority, const std::string& tag, const std::string& text);
    static void debug(const std::string& tag, const std::string& text);
    static void info(const std::string& text);
    static void warn(const std::string& text);
    static void error(const std::string& text);

    static void setVerbose(bool verbose);
    static bool verbose();

    // Tests capture what is logged instead of printing it. An empty sink restores stderr.
    using Sink = void (*)(Priority, const std::string& tag, const std::string& text);
    static void setSink(Sink sink);
};

} // namespace engine
