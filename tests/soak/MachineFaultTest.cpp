// The game on a failing machine: no audio device, no asset folder.

#include "platform/AudioPlayer.h"
#include "soak/GameProcess.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A machine without a sound device: the game falls back to silence, says so once, and plays.
class NoAudioDevice : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const char* old = std::getenv("SDL_AUDIODRIVER");
        saved_ = old != nullptr ? old : "";
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    void TearDown() override {
        ::setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        GameTest::TearDown();
    }
    std::string saved_;
};

TEST_F(NoAudioDevice, TheGamePlaysSilentlyAndSaysSoOnce) {
    // One mixer a process: the headless backend's silent one makes way first.
    eng().setAudio(engine::AudioPlayer::recorderOnly());
    eng().setAudio(engine::AudioPlayer::open(false));
    launch();
    backend->tap({136, 290}); // start
    frames(80);
    backend->tap({56, 360}); // level 1
    frames(80);
    for (int flap = 0; flap < 5; ++flap) {
        backend->tap({100, 200});
        frames(30);
    }
    EXPECT_EQ(warningsContaining("no audio device"), 1);
    EXPECT_EQ(runningSceneClass(), "GameScene");
    const std::vector<std::string> sounds = audio().takeRecord();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sounds/whenFly.wav"), 5);
}

// A missing asset folder is a clear message and exit status 1, in the window as headless,
// rather than a game of empty sprites.
TEST(MissingAssetFolder, IsOneClearMessageAndExitStatusOne) {
    const std::string folder = "/nonexistent/coopdash-assets";
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--headless", "--script", "-"}, std::vector<std::string>{}}) {
        GameLaunch launch;
        launch.arguments = mode;
        launch.arguments.insert(launch.arguments.end(), {"--assets", folder});
        launch.input = "launch\nwait 1\n";
        launch.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        const GameRun run = runGame(launch);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_NE(run.errors.find(folder), std::string::npos) << run.errors;
        EXPECT_EQ(run.warnings().size(), 0u) << run.errors;
    }
}

} // namespace
