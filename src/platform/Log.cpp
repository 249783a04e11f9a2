// The platform log's lines on standard error, debug ones only when verbose.

#include "platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
// Lines under this tag are printed without the bracketed tag.
constexpr const char* kDefaultTag = "coopdash";
bool verboseOutput = false;
Log::Sink sink = nullptr;

const char* priorityName(Log::Priority priority) {
    switch (priority) {
    case Log::Priority::Debug:
        return "debug";
    case Log::Priority::Info:
        return "info";
    case Log::Priority::Warning:
        return "warning";
    case Log::Priority::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}
} // namespace

void Log::write(Priority priority, const std::string& tag, const std::string& text) {
    // Tested before the verbosity filter, so a sink receives debug lines even while verbose output
    // is off.
    if (sink != nullptr) {
        sink(priority, tag, text);
        return;
    }
    if (priority == Priority::Debug && !verboseOutput) {
        return;
    }
    // For example, info("ready") prints "coopdash: info: ready", while debug("net", "ready")
    // prints "coopdash: debug [net]: ready" when verbose.
    if (tag == kDefaultTag) {
        std::fprintf(stderr, "coopdash: %s: %s\n", priorityName(priority), text.c_str());
    } else {
        std::fprintf(stderr, "coopdash: %s [%s]: %s\n", priorityName(priority), tag.c_str(),
                     text.c_str());
    }
    // Pushes the line out even if the stream has been given a buffer, so an abort right after it
    // does not lose it.
    std::fflush(stderr);
}

void Log::debug(const std::string& tag, const std::string& text) {
    write(Priority::Debug, tag, text);
}
void Log::info(const std::string& text) {
    write(Priority::Info, kDefaultTag, text);
}
void Log::warn(const std::string& text) {
    write(Priority::Warning, kDefaultTag, text);
}
void Log::error(const std::string& text) {
    write(Priority::Error, kDefaultTag, text);
}

void Log::setVerbose(bool verbose) {
    verboseOutput = verbose;
}
bool Log::verbose() {
    return verboseOutput;
}
void Log::setSink(Sink newSink) {
    sink = newSink;
}

} // namespace engine
