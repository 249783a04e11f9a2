// Vibration pulses: recorded, clamped to their range, the latest kept.

#include "platform/Vibration.h"

#include <gtest/gtest.h>

namespace {

// Each test sends pulses to a Vibration and compares what reached the motor, appended to a vector
// the test owns, with what takeRecord hands back.
class CountingMotor : public engine::Vibration::Motor {
public:
    explicit CountingMotor(std::vector<int>& felt) : felt_(felt) {}
    void pulse(int milliseconds) override { felt_.push_back(milliseconds); }

private:
    std::vector<int>& felt_;
};

TEST(VibrationTest, EachPulseIsRecordedAndFeltClampedToItsRange) {
    engine::Vibration vibration;
    vibration.pulse(150); // no motor yet: recorded only
    std::vector<int> felt;
    vibration.setMotor(std::make_unique<CountingMotor>(felt));
    // 0 and -20 come up to 1, 99999 comes down to 5000 and 40 passes unchanged. The record holds
    // the clamped lengths too, after the 150 sent before a motor was set.
    for (int length : {0, -20, 99999, 40}) {
        vibration.pulse(length);
    }
    EXPECT_EQ(felt, (std::vector<int>{1, 1, 5000, 40}));
    EXPECT_EQ(vibration.takeRecord(), (std::vector<int>{150, 1, 1, 5000, 40}));
    EXPECT_TRUE(vibration.takeRecord().empty()) << "taking the record empties it";
}

TEST(VibrationTest, TheRecordKeepsOnlyTheLatestPulses) {
    engine::Vibration vibration;
    // Five pulses past the limit push out 1 to 5, so 6 is the oldest left.
    for (int i = 1; i <= static_cast<int>(engine::Vibration::kRecordLimit) + 5; ++i) {
        vibration.pulse(i);
    }
    std::vector<int> record = vibration.takeRecord();
    ASSERT_EQ(record.size(), engine::Vibration::kRecordLimit);
    EXPECT_EQ(record.front(), 6);
    EXPECT_EQ(record.back(), static_cast<int>(engine::Vibration::kRecordLimit) + 5);
}

} // namespace
