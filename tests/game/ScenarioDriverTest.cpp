// The scenario driver in-process: its parsing of lines, and what it keeps between runs.
#include "driver/ScenarioDriver.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/widgets/BitmapLabel.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> dumps() const {
        std::vector<nlohmann::json> all;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            all.push_back(nlohmann::json::parse(line));
        }
        return all;
    }
};

Result drive(const std::string& script, std::optional<std::string> settings = std::nullopt) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(script);
    int status = 0;
    {
        coopdash::ScenarioDriver driver(out, err, std::move(settings));
        status = driver.run(in, "test.scenario");
    }
    return {status, out.str(), err.str()};
}

TEST(ScenarioDriverTest, WrongLinesStopWithTheirLineAndReason) {
    struct Case {
        std::string line;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"frames -1", "'-1' is not a count of frames"},
             {"frames 1.5", "'1.5' is not a count of frames"},
             {"wait 1e3", "'1e3' is not a number of seconds"},
             {"tap 10", "'tap' takes 2 arguments, not 1"},
             {"tap nan 3", "'nan' is not a number"},
             {"tap 0x10 3", "'0x10' is not a number"},
             {"tilt", "'tilt' takes 1 to 3 arguments, not 0"},
             {"key a-b", "'a-b' is not a key name"},
             {"seed 1.5", "'1.5' is not a whole number"},
             {"place tag=x 1 2", "'tag=x': a tag is a whole number"},
             {"place Sprite#-1 1 2", "the match number after # is a whole number from 0"},
             {"velocity Sprite 1 2", "'Sprite' has no physics body"},
             {"launch", "the game is already launched"},
             {"store int k 1", "'store' is only allowed before launch"},
         }) {
        Result result = drive("launch\ndump\n" + c.line + "\ndump\n");
        EXPECT_EQ(result.status, 2) << c.line;
        EXPECT_NE(result.err.find("test.scenario:3: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.line << ": " << result.err;
        EXPECT_EQ(result.dumps().size(), 1u) << "nothing past the wrong line runs: " << c.line;
    }
}

TEST(ScenarioDriverTest, NumbersMayHaveASignAndAFraction) {
    // However long a number is written, it is read without recursion.
    const std::string half = "0.5" + std::string(30000, '0');
    Result result =
        drive("launch\ntap +136 290.0\nwait .5\nwait " + half + "\ntilt -0.25 +0 -1\ndump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.dumps()[0]["frame"], 60);
    EXPECT_EQ(result.dumps()[0]["scenes"], nlohmann::json({"LevelSelectScene"}));
}

TEST(ScenarioDriverTest, HugeNumbersAndEndlessLinesAreWrongLines) {
    const std::string digits(30000, '7');
    const std::string tooManyFrames = "is more frames than one command runs (at most 2147483647)";
    struct Case {
        std::string script;
        int line;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"screen " + digits + " 480\n", 1,
              "'" + digits.substr(0, 40) + "...' is out of range"},
             {"store float k " + digits + "\n", 1, "is out of range"},
             {"store float k 340282350000000000000000000000000000001\n", 1, "is out of range"},
             {"clock " + digits + "\n", 1, "is out of range"},
             {"launch\ntap " + digits + " 2\n", 2, "is out of range"},
             {"launch\ntilt 0 " + digits + "\n", 2, "is out of range"},
             {"launch\nplace Sprite 1 -" + digits + "\n", 2, "is out of range"},
             {"launch\nseed " + digits + "\n", 2, "is out of range"},
             {"launch\nseed +-5\n", 2, "'+-5' is not a whole number"},
             {"launch\nframes " + digits + "\n", 2, tooManyFrames},
             {"launch\nframes 2147483648\n", 2, tooManyFrames},
             {"launch\nwait 100000000000000000000\n", 2, tooManyFrames},
             {"launch\nwait 1e20\n", 2, "'1e20' is not a number of seconds"},
             {"launch\n#" + std::string(1 << 20, 'x') + "\ndump\n", 2,
              "the line is longer than 1048576 bytes"},
         }) {
        Result result = drive(c.script + "dump\n");
        EXPECT_EQ(result.status, 2) << c.script.substr(0, 60);
        EXPECT_NE(result.err.find("test.scenario:" + std::to_string(c.line) + ": "),
                  std::string::npos)
            << result.err.substr(0, 200);
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err.substr(0, 200);
        EXPECT_LT(result.err.size(), 200u) << "messages quote long words cut short";
        EXPECT_TRUE(result.dumps().empty());
    }
    Result longest = drive("#" + std::string((1 << 20) - 1, 'x') + "\r\nlaunch\ndump\n");
    EXPECT_EQ(longest.status, 0) << "a line of the largest length is fine";
}

TEST(ScenarioDriverTest, AScriptThatCannotBeReadIsNamed) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream none;
    coopdash::ScenarioDriver driver(out, err, std::nullopt);
    EXPECT_EQ(driver.runFile(testing::TempDir(), none), 1);
    EXPECT_NE(err.str().find("cannot read the script " + testing::TempDir() + " (it is a folder)"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(driver.runFile("/nonexistent/a.scenario", none), 1);
    EXPECT_NE(err.str().find("cannot read the script /nonexistent/a.scenario (No such file"),
              std::string::npos)
        << err.str();
    // Without a line end the reading stops at the longest line, not at the end of memory.
    EXPECT_EQ(driver.runFile("/dev/zero", none), 2);
    EXPECT_NE(err.str().find("/dev/zero:1: the line is longer than"), std::string::npos)
        << err.str();
    EXPECT_TRUE(out.str().empty());
}

TEST(ScenarioDriverTest, PlaceMovesTheSelectedNode) {
    Result result = drive("launch\nplace Sprite#2 10 20\nplace tag=-1 5 5\ndump\n");
    ASSERT_EQ(result.status, 2) << "tag=-1 is no tag any node has";
    result = drive("launch\nplace Sprite#2 10 20\ndump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.dumps()[0]["tree"]["children"][2]["pos"], nlohmann::json({10.0, 20.0}));
}

TEST(ScenarioDriverTest, ASettingsFileIsCreatedAndKeptBetweenRuns) {
    fs::path folder = fs::temp_directory_path() / ("coopdash-driver-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string path = (folder / "settings.json").string();

    Result first = drive("settings " + path + "\nlaunch\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(path)) << "created at launch though nothing was set";

    Result second = drive("settings " + path +
                          "\nstore bool isLevel4Lock false\nlaunch\ntap 136 290\nwait 1\n"
                          "tap 56 260\nwait 1\n");
    ASSERT_EQ(second.status, 0) << second.err;
    Result third = drive("launch\ndump\n", path); // the command line's --settings
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.dumps()[0]["settings"],
              nlohmann::json({{"isLevel4Lock", false}, {"levelSelect", 4}}));

    Result fresh = drive("launch\ndump\n");
    EXPECT_EQ(fresh.dumps()[0]["settings"], nlohmann::json::object())
        << "without a file the store starts empty";
    fs::remove_all(folder);
}

TEST(ScenarioDriverTest, ASettingsPathThatCannotBeUsedIsMovedAsideOrRefused) {
    fs::path folder =
        fs::temp_directory_path() / ("coopdash-driver-bad-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_symlink("self", folder / "self");

    // A link to itself is moved aside, like any file the store cannot read, and play goes on.
    Result looped = drive("launch\ndump\n", (folder / "self").string());
    ASSERT_EQ(looped.status, 0) << looped.err;
    EXPECT_EQ(looped.dumps()[0]["settings"], nlohmann::json::object());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("self.corrupt-")) << names[0];

    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases{
        {(folder / std::string(300, 'n')).string(), "File name too long"},
        {(folder / "absent" / "settings.json").string(), "No such file or directory"},
    };
    // Folder permissions do not stop root.
    if (::geteuid() != 0) {
        fs::create_directories(folder / "closed");
        ::chmod((folder / "closed").c_str(), 0);
        cases.push_back({(folder / "closed" / "settings.json").string(), "Permission denied"});
    }
    for (const Case& c : cases) {
        Result result = drive("settings " + c.path + "\nlaunch\ndump\n");
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_NE(result.err.find("cannot create the settings file " + c.path + " (" + c.reason),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(result.dumps().empty());
    }
    ::chmod((folder / "closed").c_str(), 0700);
    fs::remove_all(folder);
}

TEST(ScenarioDriverTest, TheDumpReplacesBytesThatAreNotUtf8) {
    std::ostringstream out;
    std::ostringstream err;
    coopdash::ScenarioDriver driver(out, err, std::nullopt);
    std::istringstream launch("launch\n");
    ASSERT_EQ(driver.run(launch, "first"), 0);
    engine::Engine::instance().getRunningScene()->addChild(
        engine::BitmapLabel::create("A\xff\xc3(", "fonts/futura-48.fnt"), 100, 4242);
    std::istringstream dump("dump\n");
    ASSERT_EQ(driver.run(dump, "second"), 0) << err.str();
    nlohmann::json state = nlohmann::json::parse(out.str());
    const nlohmann::json& label = state["tree"]["children"].back();
    EXPECT_EQ(label["tag"], 4242);
    EXPECT_EQ(label["text"], "A\uFFFD\uFFFD(");
}

TEST(ScenarioDriverTest, SeedSetsTheGamesRandomSequence) {
    srand48(42);
    long expected = lrand48();
    srand48(7);
    Result result = drive("launch\nseed 42\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(lrand48(), expected);
}

TEST(ScenarioDriverTest, AScreenshotThatCannotBeWrittenIsAnOutsideFailure) {
    // A full disk shows only when the written bytes are flushed.
    for (std::string path : {"/nonexistent-folder/shot.png", "/dev/full"}) {
        Result result = drive("launch\nscreenshot " + path + "\ndump\n");
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_NE(result.err.find("coopdash: test.scenario:2: cannot write the screenshot " + path),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(result.dumps().empty());
    }
}

} // namespace
