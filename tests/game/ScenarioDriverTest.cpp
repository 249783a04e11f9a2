// The scenario driver in-process: its parsing of lines, and what it keeps between runs.
#include "driver/ScenarioDriver.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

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
    Result result = drive("launch\ntap +136 290.0\nwait .5\nwait 0.5\ntilt -0.25 +0 -1\ndump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.dumps()[0]["frame"], 60);
    EXPECT_EQ(result.dumps()[0]["scenes"], nlohmann::json({"LevelSelectScene"}));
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

TEST(ScenarioDriverTest, SeedSetsTheGamesRandomSequence) {
    srand48(42);
    long expected = lrand48();
    srand48(7);
    Result result = drive("launch\nseed 42\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(lrand48(), expected);
}

TEST(ScenarioDriverTest, AScreenshotThatCannotBeWrittenIsAnOutsideFailure) {
    Result result = drive("launch\nscreenshot /nonexistent-folder/shot.png\ndump\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write the screenshot /nonexistent-folder/shot.png"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.dumps().empty());
}

} // namespace
