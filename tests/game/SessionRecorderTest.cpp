// A session played through the engine's input, as the window hands it over (a mouse touch, key
// flaps, tilts ramping in odd steps), recorded, then replayed by the scenario driver: the replay
// must end in the very state the session ended in.
#include "driver/SessionRecorder.h"

#include "driver/RecordingFormat.h"
#include "driver/ScenarioDriver.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kMouse = -1; // the window's ids for the mouse and for a key's flap
constexpr int kFlap = -2;
// Far from today: a session that seeds from the real clock replays differently.
constexpr std::time_t kClock = 1000;

class SessionRecorderTest : public GameTest {
protected:
    // Not the default screen, and one whose visible height rounds up (454 points).
    engine::Size screenSize() const override { return {300, 500}; }

    void SetUp() override {
        GameTest::SetUp();
        eng().setSettings(engine::SettingsStore::inMemory());
    }
    void TearDown() override {
        recorder.reset();
        GameTest::TearDown();
        fs::remove(path);
    }

    void record() {
        std::string error;
        recorder = coopdash::SessionRecorder::create(path.string(), "", error);
        ASSERT_NE(recorder, nullptr) << error;
        recorder->begin(screenSize(), kClock, settings());
        launch();
    }
    std::string finish() {
        std::string error;
        EXPECT_TRUE(recorder->finish(error)) << error;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Where a node's centre is in the scene.
    engine::Vec2 centreOf(const std::string& className, int index = 0) {
        engine::Node* node = find(className, index);
        EXPECT_NE(node, nullptr) << className;
        return node == nullptr ? engine::Vec2{}
                               : node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void click(engine::Vec2 at) {
        eng().input().touchBegan(kMouse, at);
        eng().applySceneChanges();
        eng().input().touchEnded(kMouse, at);
        eng().applySceneChanges();
    }
    void flap() {
        engine::Vec2 at{136, 1};
        eng().input().touchBegan(kFlap, at);
        eng().input().touchEnded(kFlap, at);
    }
    void tilt(double x) { eng().input().acceleration({x, 0, -1, 0}); }
    // Frames of play with a tilt ramping towards target every other frame, and a flap now and
    // then, as the window sends them.
    void play(int count, double target) {
        double x = 0;
        for (int frame = 0; frame < count; ++frame) {
            if (frame % 2 == 0) {
                x += std::clamp(target - x, -1.0 / 15, 1.0 / 15);
                tilt(x);
            }
            if (frame % 45 == 0) {
                flap();
            }
            frames(1);
        }
    }

    // The state the session recorded, and the dumps of its replay in a fresh engine.
    static json recordedState(const std::string& script) {
        std::size_t at = script.rfind("# recorded: ");
        return at == std::string::npos
                   ? json()
                   : json::parse(script.substr(at + 12, script.find('\n', at) - at - 12));
    }
    std::vector<json> replay(int expectedStatus = 0) {
        backend.reset(); // the driver brings its own
        std::ostringstream out;
        std::ostringstream err;
        int status = 0;
        {
            coopdash::ScenarioDriver driver(out, err, std::nullopt);
            std::istringstream none;
            status = driver.runFile(path.string(), none);
        }
        EXPECT_EQ(status, expectedStatus) << err.str();
        replayErrors = err.str();
        std::vector<json> dumps;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            dumps.push_back(json::parse(line));
        }
        return dumps;
    }

    fs::path path =
        fs::temp_directory_path() / ("coopdash-session-" + std::to_string(getpid()) + ".scenario");
    std::unique_ptr<coopdash::SessionRecorder> recorder;
    std::string replayErrors; // of the last replay
};

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The frames a script runs with its `frames` lines.
long framesIn(const std::string& script) {
    long total = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("frames ")) {
            total += std::stol(line.substr(7));
        }
    }
    return total;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

TEST_F(SessionRecorderTest, AReplayEndsInTheStateTheSessionEndedIn) {
    settings().setInt("levelSelect", 4);
    settings().setBool("isLevel2Lock", false);
    settings().setFloat("response", 63.7f); // no short decimal is this float
    record();
    frames(3);
    click(centreOf("SpriteMenuItem") + engine::Vec2{0.3f, -0.7f});
    frames(70);
    // A press that slides off the level 2 key onto level 1's and is let go there.
    engine::Vec2 level1 = centreOf("SpriteMenuItem", 0);
    eng().input().touchBegan(kMouse, centreOf("SpriteMenuItem", 1));
    frames(2);
    eng().input().touchMoved(kMouse, level1 + engine::Vec2{1.0f / 3, 0});
    eng().input().touchEnded(kMouse, level1 + engine::Vec2{1.0f / 3, 0});
    eng().applySceneChanges();
    // The level: tilts ramping in steps no decimal writes short, flaps, the birds' own moves;
    // in the middle a pause whose slider is dragged.
    play(300, 0.5);
    eng().input().keyReleased(engine::KeyCode::Other);
    frames(5);
    engine::Vec2 thumb = centreOf("Slider");
    eng().input().touchBegan(kMouse, thumb);
    eng().input().touchMoved(kMouse, thumb + engine::Vec2{20.25f, 3});
    eng().input().touchEnded(kMouse, thumb + engine::Vec2{20.25f, 3});
    frames(2);
    click(centreOf("ImageMenuItem"));
    play(300, -0.5);
    backend->enterBackground();
    frames(10);
    backend->enterForeground();
    frames(5);
    click(centreOf("ImageMenuItem")); // back from the background: continue the paused level
    frames(5);
    std::string script = finish();
    EXPECT_EQ(recorder->notes(), 0) << script;

    json session = recordedState(script);
    ASSERT_TRUE(session.is_object()) << script.substr(script.size() - 200);
    ASSERT_EQ(session["scenes"], json({"GameScene"})) << "the session did not get there";
    ASSERT_NE(session.dump().find("NormalBird"), std::string::npos) << "no bird to move at random";
    ASSERT_NE(session["settings"]["response"], 63.7f) << "the slider was not dragged";
    std::vector<json> dumps = replay();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(json::diff(session, dumps[0]), json::array()) << script.substr(0, 400);
}

TEST_F(SessionRecorderTest, PadPressesAndInterruptionsReplayAsTheyWerePlayed) {
    record();
    frames(3);
    // The focus shown, the start button pressed, level 1 pressed once its scene is in.
    for (engine::PadButton button : {engine::PadButton::Down, engine::PadButton::A}) {
        backend->pad(button);
        frames(2);
    }
    frames(70);
    backend->pad(engine::PadButton::A);
    frames(70);
    for (int i = 0; i < 5; ++i) {
        backend->pad(engine::PadButton::A); // flaps
        frames(20);
    }
    backend->pad(engine::PadButton::Start);
    frames(3);
    backend->pad(engine::PadButton::B);
    frames(30);
    backend->interrupt();
    frames(5);
    std::string script = finish();
    EXPECT_NE(script.find("\npad down\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\ninterrupt\n"), std::string::npos) << script;
    EXPECT_EQ(script.find("\ntap "), std::string::npos) << "a pad's flap is its press alone";

    json session = recordedState(script);
    ASSERT_EQ(session["scenes"], json({"GameScene", "Scene"})) << "the session did not get there";
    std::vector<json> dumps = replay();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(json::diff(session, dumps[0]), json::array()) << script;
}

// A browser session whose late files came in while the player waited on START and on a
// level's key: the replay waits where the session did, to the same state.
TEST_F(SessionRecorderTest, ABrowsersWaitForLateFilesReplaysWhereItHappened) {
    struct Parts : engine::FileArrival::Source {
        int in = 0;
        int partCount() override { return 2; }
        int partsIn() override { return in; }
        float share(int part) override { return part < in ? 1.0f : 0.0f; }
        int partOf(const std::string&) override { return -1; }
    };
    auto parts = std::make_unique<Parts>();
    Parts* source = parts.get();
    eng().fileArrival().setSource(std::move(parts));
    record();
    frames(3);
    click(centreOf("SpriteMenuItem")); // START, before the menus' files
    frames(37);
    source->in = 1;
    frames(80);
    ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    click(centreOf("SpriteMenuItem")); // level 1, before the levels' files
    frames(45);
    source->in = 2;
    frames(100);
    ASSERT_EQ(runningSceneClass(), "GameScene");
    play(60, 0.5);
    std::string script = finish();
    EXPECT_NE(script.find("\nlate 2\nlaunch\n"), std::string::npos) << script;
    EXPECT_EQ(count(script, "\narrived "), 2u) << script;

    json session = recordedState(script);
    std::vector<json> dumps = replay();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(json::diff(session, dumps[0]), json::array()) << script;
}

TEST_F(SessionRecorderTest, MarksWhatAReplayCannotRepeatAndStillReplays) {
    settings().setInt("levelSelect", 1);
    settings().setInt("two\nlines", 3); // a script would read two lines
    record();
    frames(2);
    // A flap while the mouse is down: one touch at a time replays.
    eng().input().touchBegan(kMouse, {20, 20});
    flap();
    eng().input().touchEnded(kMouse, {20, 20});
    // A touch whose began fell in a fade (not delivered), then a flap: nothing was down.
    click(centreOf("SpriteMenuItem"));
    eng().input().touchBegan(kMouse, {20, 20});
    flap();
    eng().input().touchEnded(kMouse, {20, 20});
    eng().input().touchBegan(kMouse, {30, 30});
    eng().input().touchCancelled(kMouse, {30, 30});
    tilt(std::nan(""));
    frames(80);
    std::string script = finish();

    EXPECT_EQ(recorder->notes(), 4) << script; // the key, the overlap, the cancel, the tilt
    EXPECT_NE(script.find("# not exact: the stored \"two\\nlines\" (3)"), std::string::npos);
    EXPECT_NE(script.find("launch\nseed 1000\nframes 2\ndown 20 20\n"
                          "# not exact: a touch began while another was down"),
              std::string::npos)
        << script;
    EXPECT_EQ(replay().size(), 1u);
}

TEST_F(SessionRecorderTest, AKilledSessionLosesAtMostItsLastSecond) {
    settings().setInt("levelSelect", 1);
    record();
    click(centreOf("SpriteMenuItem"));
    play(150, 0.4);
    EXPECT_EQ(recorder->writes(), 3) << "at the start, then once a second of play";
    // Killed here: the file holds whole lines up to the last whole second.
    const std::string onDisk = readBytes(path);
    ASSERT_FALSE(onDisk.empty());
    EXPECT_EQ(onDisk.back(), '\n');
    const long written = framesIn(onDisk);
    EXPECT_EQ(written, 120);
    EXPECT_EQ(onDisk.find("# recorded: "), std::string::npos);

    recorder.reset(); // as a kill leaves it: nothing more reaches the file
    fs::resize_file(path, onDisk.size());
    std::vector<json> dumps = replay();
    const std::string warning = "the recording ends early, at frame " + std::to_string(written) +
                                ": the session did not finish";
    EXPECT_EQ(count(replayErrors, warning), 1u) << replayErrors;
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["recording"], "unfinished");
    EXPECT_EQ(dumps[0]["frame"], written);
}

TEST_F(SessionRecorderTest, AFileCutAnywhereReplaysUpToItsLastWholeLine) {
    record();
    click(centreOf("SpriteMenuItem"));
    play(100, -0.3);
    const std::string script = finish();
    std::vector<json> whole = replay();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FALSE(whole[0].contains("recording")) << "a finished session ends as it did";
    EXPECT_TRUE(replayErrors.empty()) << replayErrors;

    // Cuts in the set-up, inside lines, at line ends and inside the closing state (past the
    // first line, which names the file a recording).
    const std::size_t launchEnd = script.find("launch\n") + 7;
    for (std::size_t cut :
         {script.find('\n') + 3, launchEnd - 3, launchEnd, launchEnd + 5, script.size() / 3,
          script.size() / 2 + 1, script.rfind("dump\n"), script.size() - 40, script.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(script.size()));
        std::ofstream(path, std::ios::binary) << script.substr(0, cut);
        std::vector<json> dumps = replay();
        if (cut > script.rfind("dump\n") + 5) {
            // Cut inside its closing comment: the session ended, with its one dump.
            EXPECT_EQ(dumps, whole);
            EXPECT_TRUE(replayErrors.empty()) << replayErrors;
            continue;
        }
        EXPECT_EQ(count(replayErrors, "the recording ends early, at frame "), 1u) << replayErrors;
        EXPECT_EQ(count(replayErrors, "coopdash:"), 1u) << "the warning alone: " << replayErrors;
        std::string kept = script.substr(0, script.rfind('\n', cut - 1) + 1);
        if (cut < launchEnd) {
            EXPECT_TRUE(dumps.empty());
            continue;
        }
        ASSERT_FALSE(dumps.empty());
        EXPECT_EQ(dumps.back()["recording"], "unfinished");
        EXPECT_EQ(dumps.back()["frame"], framesIn(kept)) << "up to the last whole line";
    }
}

TEST_F(SessionRecorderTest, ARecordingIsNeverOneOfTheSettingsStoresFiles) {
    const fs::path folder =
        fs::temp_directory_path() / ("coopdash-rec-" + std::to_string(getpid()));
    fs::create_directories(folder / "sub");
    const std::string settingsFile = (folder / "settings.json").string();
    std::string error;
    for (const fs::path& refused :
         {folder / "settings.json", folder / "sub/../settings.json", folder / "settings.json.lock",
          folder / "settings.json.tmp-1-1"}) {
        EXPECT_EQ(coopdash::SessionRecorder::create(refused.string(), settingsFile, error), nullptr)
            << refused;
        EXPECT_NE(error.find("the game keeps its settings there (" + settingsFile + ")"),
                  std::string::npos)
            << error;
    }
    EXPECT_NE(coopdash::SessionRecorder::create((folder / "settings.scenario").string(),
                                                settingsFile, error),
              nullptr)
        << error;

    // Another name of the settings file or of the store's files is known by its inode.
    const std::string settings = R"({"levelSelect": 9})";
    std::ofstream(settingsFile) << settings;
    std::ofstream(folder / "settings.json.lock");
    fs::create_hard_link(settingsFile, folder / "sub/h");
    fs::create_hard_link(folder / "settings.json.lock", folder / "sub/l.scenario");
    for (const fs::path& refused : {folder / "sub/h", folder / "sub/l.scenario"}) {
        EXPECT_EQ(coopdash::SessionRecorder::create(refused.string(), settingsFile, error), nullptr)
            << refused;
        EXPECT_NE(error.find("the game keeps its settings there (" + settingsFile +
                             "), and this is another name of that file"),
                  std::string::npos)
            << error;
    }
    EXPECT_EQ(readText(settingsFile), settings);
    fs::remove_all(folder);
}

TEST_F(SessionRecorderTest, ReplacesOnlyAnEmptyFileOrARecording) {
    const fs::path folder =
        fs::temp_directory_path() / ("coopdash-rec-kept-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "notes.scenario") << "my notes\n";
    std::ofstream(folder / "old.scenario") << coopdash::kRecordingHeader << "old\nlaunch\n";
    std::ofstream(folder / "empty.scenario");
    std::string error;
    EXPECT_EQ(coopdash::SessionRecorder::create((folder / "notes.scenario").string(), "", error),
              nullptr);
    EXPECT_EQ(error, "cannot record to " + (folder / "notes.scenario").string() +
                         ": it holds something other than a recording, which the game does not "
                         "replace");
    EXPECT_EQ(readText(folder / "notes.scenario"), "my notes\n");
    for (const char* name : {"old.scenario", "empty.scenario"}) {
        auto replacing = coopdash::SessionRecorder::create((folder / name).string(), "", error);
        ASSERT_NE(replacing, nullptr) << error;
        EXPECT_EQ(readText(folder / name), "") << "emptied, to be written anew";
    }
    fs::remove_all(folder);
}

// A touch's move or end heard after it ended (the window may pass on what the engine has
// already lifted) is no line of the script: the replay would lift a touch twice.
TEST_F(SessionRecorderTest, MovesAndEndsOfATouchAfterItsEndAreNotRecorded) {
    record();
    recorder->touchBegan(7, {10, 10});
    recorder->touchEnded(7, {10, 10});
    recorder->touchMoved(7, {20, 20});
    recorder->touchEnded(7, {30, 30});
    recorder->touchCancelled(7, {40, 40});
    recorder->touchMoved(8, {50, 50}); // a touch never begun
    const std::string script = finish();
    EXPECT_EQ(count(script, "\ndown "), 1u) << script;
    EXPECT_EQ(count(script, "\nup "), 1u) << script;
    EXPECT_EQ(count(script, "\nmove "), 0u) << script;
    EXPECT_NE(script.find("\nup 10 10\n"), std::string::npos) << script;
}

TEST_F(SessionRecorderTest, AFileThatCannotBeWrittenIsSaidSo) {
    std::string error;
    EXPECT_EQ(coopdash::SessionRecorder::create("/nonexistent-folder/s.scenario", "", error),
              nullptr);
    EXPECT_EQ(error, "cannot write the recording /nonexistent-folder/s.scenario: No such file or "
                     "directory");

    recorder = coopdash::SessionRecorder::create("/dev/full", "", error);
    ASSERT_NE(recorder, nullptr) << error;
    recorder->begin(screenSize(), kClock, settings());
    launch();
    frames(5);
    EXPECT_FALSE(recorder->finish(error));
    EXPECT_EQ(error, "the recording /dev/full is incomplete: No space left on device");
}

} // namespace
