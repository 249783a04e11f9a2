#include "platform/AudioPlayer.h"

#include "support/EngineFixture.h"

namespace {

class AudioPlayerTest : public EngineTest {};

TEST_F(AudioPlayerTest, RecordsEveryEffectAskedForAndWarnsOnceAboutAMissingOne) {
    engine::AudioPlayer& audio = eng().audio();
    ASSERT_EQ(audio.deviceName(), "dummy"); // headless: the silent driver, sounds still load
    audio.playEffect("sounds/whenFly.wav");
    audio.playEffect("sounds/no-such-sound.wav");
    audio.setEffectsVolume(0);
    audio.playEffect("sounds/no-such-sound.wav"); // muted effects are still asked for
    EXPECT_EQ(audio.takeRecord(),
              (std::vector<std::string>{"sounds/whenFly.wav", "sounds/no-such-sound.wav",
                                        "sounds/no-such-sound.wav"}));
    EXPECT_TRUE(audio.takeRecord().empty());
    EXPECT_EQ(warningsContaining("sounds/no-such-sound.wav"), 1);
    EXPECT_EQ(warningsContaining("sounds/whenFly.wav"), 0);
}

TEST_F(AudioPlayerTest, TheEffectVolumeStaysBetweenZeroAndOne) {
    engine::AudioPlayer& audio = eng().audio();
    EXPECT_EQ(audio.getEffectsVolume(), 1);
    for (auto [asked, kept] :
         {std::pair{0.5f, 0.5f}, std::pair{-1.0f, 0.0f}, std::pair{3.0f, 1.0f}}) {
        audio.setEffectsVolume(asked);
        EXPECT_EQ(audio.getEffectsVolume(), kept) << asked;
    }
}

} // namespace
