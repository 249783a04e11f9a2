// Handing a script's input to the headless backend before each frame, or writing it as a
// scenario for the driver.

#include "InputScript.h"

#include "platform/backends/HeadlessBackend.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace bench {

namespace {
constexpr long kFramesPerSecond = 60;

// value as a plain decimal (the driver reads no exponents) that reads back as the very same
// float: the float widened to a double, which holds it exactly, in the fewest digits that give
// that double back. Four decimals, say, would hand the game another tilt, and another game.
std::string exactDecimal(float value) {
    char text[128]; // the longest, the least float above 0: 1.4e-45 in 70 characters
    auto written = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                 std::chars_format::fixed);
    return std::string(text, written.ptr);
}
} // namespace

std::size_t InputScript::deliver(std::size_t next, long frame,
                                 engine::HeadlessBackend& device) const {
    for (; next < inputs_.size() && inputs_[next].frame == frame; ++next) {
        const PlayerInput& input = inputs_[next];
        if (input.kind == PlayerInput::Kind::Tap) {
            device.tap(input.value);
        } else {
            device.tilt({input.value.x, input.value.y, 0, 0});
        }
    }
    return next;
}

std::string InputScript::asScenario(long frames, const std::string& extraEverySecond) const {
    std::ostringstream lines;
    std::size_t next = 0;
    long frame = 0;
    // Runs the frames up to `until`, with the extra line at every full second passed.
    auto runTo = [&](long until) {
        while (frame < until) {
            long step = std::min(until, (frame / kFramesPerSecond + 1) * kFramesPerSecond) - frame;
            lines << "frames " << step << "\n";
            frame += step;
            if (!extraEverySecond.empty() && frame % kFramesPerSecond == 0) {
                lines << extraEverySecond << "\n";
            }
        }
    };
    while (next < inputs_.size() && inputs_[next].frame < frames) {
        runTo(inputs_[next].frame);
        for (; next < inputs_.size() && inputs_[next].frame == frame; ++next) {
            const PlayerInput& input = inputs_[next];
            lines << (input.kind == PlayerInput::Kind::Tap ? "tap " : "tilt ")
                  << exactDecimal(input.value.x) << " " << exactDecimal(input.value.y) << "\n";
        }
    }
    runTo(frames);
    return lines.str();
}

} // namespace bench
