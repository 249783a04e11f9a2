// The calendar clock, or the fixed time set in its place.

#include "platform/Clock.h"

namespace engine {

namespace {
std::optional<std::time_t> fixedTime;
}

std::time_t Clock::calendarSeconds() {
    return fixedTime ? *fixedTime : std::time(nullptr);
}

void Clock::setFixed(std::optional<std::time_t> seconds) {
    fixedTime = seconds;
}

} // namespace engine
