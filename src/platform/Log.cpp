#include "platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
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
    return "?";
}
} // namespace

void Log::write(Priority priority, const std::string& tag, const std::string& text) {
    if (sink != nullptr) {
        sink(priority, tag, text);
        return;
    }
    if (priority == Priority::Debug && !verboseOutput) {
        return;
    }
    std::fprintf(stderr, "coopdash: %s: [%s] %s\n", priorityName(priority), tag.c_str(),
                 text.c_str());
    std::fflush(stderr);
}

void Log::debug(const std::string& tag, const std::string& text) {
    write(Priority::Debug, tag, text);
}
void Log::info(const std::string& text) {
    write(Priority::Info, "coopdash", text);
}
void Log::warn(const std::string& text) {
    write(Priority::Warning, "coopdash", text);
}
void Log::error(const std::string& text) {
    write(Priority::Error, "coopdash", text);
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
