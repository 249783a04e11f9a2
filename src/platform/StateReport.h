// The whole engine state as one JSON object, the scenario driver's dump.

#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The whole state of the engine as one JSON object, the one the scenario driver's `dump`
// prints: frame count, visible area, scene stack, fade, end and run flags, effect volume, the
// effects asked for since the previous report, every stored setting, the top scene's gravity
// and its node tree. Taking a report empties the audio player's record.
class StateReport {
public:
    static nlohmann::json take();
    // The same report, leaving the records of effects and pulses as they are: for a look from
    // outside (the browser page's) that must not change what the next report says.
    static nlohmann::json look();
    // The same as one line of JSON. Bytes that are not UTF-8 (texts the game shows may hold
    // them, and JSON has no place for them) each become U+FFFD rather than ending the line.
    static std::string takeLine();
    // A report (take()'s, perhaps with members added) as takeLine() writes it.
    static std::string line(const nlohmann::json& report);
};

} // namespace engine
