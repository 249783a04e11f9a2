// The calendar time the game reads, which the scenario driver can fix.

#pragma once

#include <ctime>
#include <optional>

namespace engine {

// The calendar time the game reads, in whole seconds. The scenario driver can fix it so that a
// run seeded from the clock replays the same way.
class Clock {
public:
    static std::time_t calendarSeconds();
    static void setFixed(std::optional<std::time_t> seconds);
};

} // namespace engine
