// Short vibration pulses on the backend's motor, each recorded for the state report.

#pragma once

#include <memory>
#include <vector>

namespace engine {

// Short pulses of the device's vibration: a phone's motor, a game controller's rumble, where
// the device has any; nothing where it has none. Every pulse asked for is recorded, felt or
// not, for the state report.
class Vibration {
public:
    // What shakes: the backend's. Called once per pulse, on the main thread; it must not block.
    class Motor {
    public:
        virtual ~Motor() = default;
        virtual void pulse(int milliseconds) = 0;
    };

    // One pulse of that length, clamped to 1 .. kLongestPulse milliseconds.
    void pulse(int milliseconds);
    // Null: pulses are only recorded (headless runs, and until a backend sets one).
    void setMotor(std::unique_ptr<Motor> motor) { motor_ = std::move(motor); }

    // The pulses asked for since the last call, in milliseconds, in order: the latest
    // kRecordLimit of them (only the state report reads the record).
    std::vector<int> takeRecord();
    // The same, leaving the record as it is.
    const std::vector<int>& record() const { return record_; }
    static constexpr std::size_t kRecordLimit = 1000;
    static constexpr int kLongestPulse = 5000;

private:
    std::unique_ptr<Motor> motor_;
    std::vector<int> record_;
};

} // namespace engine
