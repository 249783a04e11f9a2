// A player's input, frame by frame, so that a run can be played again alike.

#pragma once

#include "platform/Geometry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class HeadlessBackend;
} // namespace engine

namespace bench {

// A player's input, as the device hands it over before a frame.
struct PlayerInput {
    enum class Kind { Tap, Tilt };
    long frame = 0; // delivered before this frame (0: the first frame of the run)
    Kind kind = Kind::Tap;
    engine::Vec2 value; // Tap: where, in points; Tilt: x and y in g
};

// The inputs of one run, in the order given, so that the run can be played again alike.
class InputScript {
public:
    // Inputs must come in frame order.
    void add(const PlayerInput& input) { inputs_.push_back(input); }
    const std::vector<PlayerInput>& inputs() const { return inputs_; }
    // Forgets every input, keeping the room they took.
    void clear() { inputs_.clear(); }

    // Hands device the inputs of frame, starting at index next; returns the index after them.
    std::size_t deliver(std::size_t next, long frame, engine::HeadlessBackend& device) const;
    // The same run as scenario-driver lines (tap, tilt, frames) over frames frames, with
    // extraEverySecond (if not empty) written after each full simulated second.
    std::string asScenario(long frames, const std::string& extraEverySecond = "") const;

private:
    std::vector<PlayerInput> inputs_;
};

} // namespace bench
