// The sound effects: the record of what was played, missing and cut files, the volume.

#include "platform/AudioPlayer.h"

#include "support/EngineFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

class AudioPlayerTest : public EngineTest {};

TEST_F(AudioPlayerTest, RecordsEveryEffectAskedForAndWarnsOnceAboutAMissingOne) {
    engine::AudioPlayer& audio = eng().audio();
    // A player without a device would only record, and the missing-sound warning below would not
    // come; hence an ASSERT.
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

// Hours of play without anyone reading the record keep only its latest effects, in order, and
// a record read after it wrapped starts again from nothing.
TEST_F(AudioPlayerTest, TheRecordKeepsTheLatestEffectsUpToItsLimit) {
    engine::AudioPlayer& audio = eng().audio();
    const std::size_t limit = engine::AudioPlayer::kRecordLimit;
    const std::vector<std::string> names = {"sounds/whenFly.wav", "sounds/whenHit.wav",
                                            "sounds/whenWin.wav"};
    std::size_t played = 0;
    // One below the limit, the limit itself, one above, several times round, then a short batch
    // that would show leftovers from the wrapped one. `played` runs on across batches, so each
    // starts elsewhere in the name pattern.
    for (std::size_t count : {limit - 1, limit, limit + 1, 3 * limit + 7, std::size_t{2}}) {
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < count; ++i, ++played) {
            // Three names in a pattern that does not repeat with the ring's length.
            const std::string& name = names[(played * played + played / 3) % names.size()];
            audio.playEffect(name);
            expected.push_back(name);
        }
        // Drops all but the last `limit` names: one name for limit + 1 effects, and an empty range
        // when the batch fits.
        expected.erase(expected.begin(),
                       expected.end() - static_cast<std::ptrdiff_t>(std::min(count, limit)));
        EXPECT_EQ(audio.takeRecord(), expected) << count << " effects played";
    }
    EXPECT_TRUE(audio.takeRecord().empty());
}

TEST_F(AudioPlayerTest, ASoundFileCutShortIsReportedOnceAndStaysSilent) {
    // The process id keeps runs that share a temporary directory out of each other's folder.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                         ("coopdash-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "sounds");
    std::ifstream whole(std::string(COOPDASH_SOURCE_ASSETS) + "/sounds/whenFly.wav",
                        std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // An asset that could not be opened leaves no bytes, and the test would then cut an empty
    // file.
    ASSERT_GT(bytes.size(), 1000u);
    // The stream is a temporary, closed at the end of this statement, so the half file is on disk
    // before the player reads it.
    std::ofstream(folder / "sounds" / "half.wav", std::ios::binary)
        << bytes.substr(0, bytes.size() / 2);
    engine::Assets::setRoot(folder.string());

    eng().audio().playEffect("sounds/half.wav");
    eng().audio().playEffect("sounds/half.wav");
    EXPECT_EQ(warningsContaining("cannot load sound sounds/half.wav"), 1);
    EXPECT_EQ(eng().audio().takeRecord().size(), 2u);
    std::filesystem::remove_all(folder);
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
