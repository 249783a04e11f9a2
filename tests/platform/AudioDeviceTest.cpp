// Opening the sound device: a failing driver, no sound card, the silent driver.

#include "platform/AudioPlayer.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value) {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

class AudioDeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only one mixer runs in a process: the headless backend's makes way.
        eng().setAudio(engine::AudioPlayer::recorderOnly());
    }
};

TEST_F(AudioDeviceTest, ADriverThatFailsGivesWayToTheSilentOneAndKeepsWhatWasAskedBefore) {
    struct Case {
        const char* name;
        const char* driver; // what SDL_AUDIODRIVER says
        const char* file;   // where that driver writes, for the one that writes a file
    };
    for (Case c : {Case{"cannot open its device", "disk", "/nonexistent/folder/audio.raw"},
                   Case{"does not exist", "no-such-driver", nullptr}}) {
        SCOPED_TRACE(c.name);
        ScopedVariable driver("SDL_AUDIODRIVER", c.driver);
        ScopedVariable file("SDL_DISKAUDIOFILE", c.file);
        logged().clear();
        auto player = engine::AudioPlayer::recorderOnly();
        player->setEffectsVolume(0.25f);
        player->playEffect("sounds/whenFly.wav"); // before the device opens: recorded only

        player->openDevice(false);
        EXPECT_EQ(player->deviceName(), "dummy");
        EXPECT_EQ(warningsContaining("no audio device"), 1);
        EXPECT_EQ(player->getEffectsVolume(), 0.25f);
        // Effects load now: a missing one is reported.
        player->playEffect("sounds/no-such-sound.wav");
        EXPECT_EQ(warningsContaining("sounds/no-such-sound.wav"), 1);
        EXPECT_EQ(player->takeRecord(),
                  (std::vector<std::string>{"sounds/whenFly.wav", "sounds/no-such-sound.wav"}));
    }
}

// Without a sound card ALSA has its own say on standard error, line after line; the engine's
// one warning is all that shows.
TEST_F(AudioDeviceTest, NoSoundCardShowsOnlyTheEnginesWarning) {
    if (std::filesystem::exists("/dev/snd")) {
        GTEST_SKIP() << "this machine has a sound card";
    }
    ScopedVariable driver("SDL_AUDIODRIVER", "alsa");
    logged().clear();
    testing::internal::CaptureStderr();
    {
        auto player = engine::AudioPlayer::recorderOnly();
        player->openDevice(false);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    EXPECT_EQ(warningsContaining("no audio device"), 1);
}

TEST_F(AudioDeviceTest, TheSilentDriverIsTakenWhateverTheEnvironmentNames) {
    ScopedVariable driver("SDL_AUDIODRIVER", "no-such-driver");
    logged().clear();
    auto player = engine::AudioPlayer::open(true);
    EXPECT_EQ(player->deviceName(), "dummy");
    EXPECT_EQ(warningsContaining("audio"), 0);
}

} // namespace
