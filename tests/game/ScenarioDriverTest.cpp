// The scenario driver in-process: its parsing of lines, and what it keeps between runs.
#include "driver/ScenarioDriver.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/widgets/BitmapLabel.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/resource.h>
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

// Runs script as if read from standard input; outputs: its --output folders.
Result drive(const std::string& script, std::optional<std::string> settings = std::nullopt,
             std::vector<std::string> outputs = {}) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(script);
    int status = 0;
    {
        coopdash::ScenarioDriver driver(out, err, std::move(settings), std::move(outputs));
        status = driver.run(in, "test.scenario");
    }
    return {status, out.str(), err.str()};
}

// Writes script into file and runs it from there.
Result driveFile(const fs::path& file, const std::string& script,
                 std::vector<std::string> outputs = {}) {
    std::ofstream(file) << script;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream none;
    int status = 0;
    {
        coopdash::ScenarioDriver driver(out, err, std::nullopt, std::move(outputs));
        status = driver.runFile(file.string(), none);
    }
    return {status, out.str(), err.str()};
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder under the temporary one, removed at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name)
        : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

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
             {"key escape", "'escape' is not a key name"},
             {"pad x", "'x' is not a controller button (a, b, back, start, up, down, left"},
             {"pad", "'pad' takes 1 argument, not 0"},
             {"interrupt now", "'interrupt' takes 0 arguments, not 1"},
             {"velocity Sprite 100000.5 0",
              "'100000.5' is beyond 100000, the most a script gives a body"},
             {"place Sprite 0 -340000000000000000000000000000000000000",
              "'-340000000000000000000000000000000000000' is beyond 100000"},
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

TEST(ScenarioDriverTest, TheListedKeysAndBodyValuesUpToTheBoundAreFine) {
    Result result = drive("launch\nkey menu\nkey enter\nkey space\nkey other\nkey back\nkey\n"
                          "place Sprite 100000 -100000\ndump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.dumps()[0]["tree"]["children"][0]["pos"], nlohmann::json({1e5, -1e5}));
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
             {"store int k\xff\xfe 1\n", 1, "is not a key: a key is UTF-8 text"},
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

    const std::vector<std::string> outputs{folder.string()};
    Result first = drive("settings " + path + "\nlaunch\n", std::nullopt, outputs);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(path)) << "created at launch though nothing was set";

    Result second = drive("settings " + path +
                              "\nstore bool isLevel4Lock false\nlaunch\ntap 136 290\nwait 1\n"
                              "tap 56 260\nwait 1\n",
                          std::nullopt, outputs);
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
        {(folder / "absent" / "settings.json").string(), "No such file or directory"},
    };
    // Folder permissions do not stop root.
    if (::geteuid() != 0) {
        fs::create_directories(folder / "closed");
        ::chmod((folder / "closed").c_str(), 0);
        cases.push_back({(folder / "closed" / "settings.json").string(), "Permission denied"});
    }
    for (const Case& c : cases) {
        Result result =
            drive("settings " + c.path + "\nlaunch\ndump\n", std::nullopt, {folder.string()});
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
    TemporaryFolder folder("coopdash-driver-shots");
    const std::string absent = folder / "absent/shot.png";
    Result result =
        drive("launch\nscreenshot " + absent + "\ndump\n", std::nullopt, {folder.path().string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("coopdash: test.scenario:2: cannot write the screenshot " + absent),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.dumps().empty());

    // A full disk shows only when the written bytes are flushed: here, a file size limit.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 512;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    result = drive("launch\nscreenshot " + (folder / "full.png") + "\ndump\n", std::nullopt,
                   {folder.path().string()});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("test.scenario:2: cannot write the screenshot " +
                              (folder / "full.png") + ": File too large"),
              std::string::npos)
        << result.err;
}

TEST(ScenarioDriverTest, OutputThatCannotBeWrittenIsAnOutsideFailure) {
    // A stream whose every write fails, as standard output on a full disk or a closed pipe.
    struct FullDisk : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } full;
    std::ostream out(&full);
    std::ostringstream err;
    std::istringstream script("launch\ndump\nframes 1\n");
    coopdash::ScenarioDriver driver(out, err, std::nullopt);
    EXPECT_EQ(driver.run(script, "test.scenario"), 1);
    EXPECT_NE(
        err.str().find("coopdash: test.scenario:2: cannot write the state to standard output"),
        std::string::npos)
        << err.str();
}

// A script's folder and the --output folders are the only places its paths may lead.
TEST(ScenarioDriverFolders, PathsThatLeaveTheAllowedFoldersAreWrongLines) {
    TemporaryFolder root("coopdash-driver-folders");
    fs::create_directories(root / "scripts/shots");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "output");
    fs::create_symlink(root / "outside", root / "scripts/out-link");
    fs::create_symlink(root / "outside/target.png", root / "scripts/dangling.png");
    fs::create_symlink(root / "outside/settings.json", root / "scripts/linked.json");
    std::ofstream(root / "outside/settings.json") << "{}";
    const std::string allowed = root.path().string() + "/scripts (the script's folder), " +
                                root.path().string() + "/output (the output folder)";
    for (const std::string& path :
         {std::string("../outside/shot.png"), root / "outside/shot.png",
          std::string("out-link/shot.png"), std::string("shots/../../outside/shot.png"),
          std::string("dangling.png"), std::string("linked.json")}) {
        for (const std::string& line :
             {"launch\nscreenshot " + path, "settings " + path + "\nlaunch"}) {
            Result result =
                driveFile(root / "scripts/run.scenario", line + "\ndump\n", {root / "output"});
            EXPECT_EQ(result.status, 2) << line;
            EXPECT_TRUE(result.dumps().empty()) << line;
            std::string reason = path == "dangling.png" ? "is a link that leads nowhere"
                                                        : "lies outside the folders";
            EXPECT_NE(result.err.find("run.scenario:"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(reason), std::string::npos) << line << ": " << result.err;
            if (path != "dangling.png") {
                EXPECT_NE(result.err.find(allowed), std::string::npos) << result.err;
            }
        }
    }
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(root / "outside")) {
        outside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(outside, std::vector<std::string>{"settings.json"}) << "nothing was written there";
    EXPECT_EQ(readBytes(root / "outside/settings.json"), "{}");
}

TEST(ScenarioDriverFolders, PathsStartFromTheScriptsFolderAndMayUseTheOutputFolders) {
    TemporaryFolder root("coopdash-driver-inside");
    fs::create_directories(root / "scripts/shots");
    fs::create_directories(root / "output");
    Result result = driveFile(root / "scripts/run.scenario",
                              "settings new.json\nlaunch\nscreenshot shots/a.png\n"
                              "screenshot shots/a.png\nscreenshot " +
                                  (root / "output/b.png") + "\ndump\n",
                              {root / "output"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(root / "scripts/new.json"))
        << "the script's folder, not the current one";
    EXPECT_TRUE(fs::exists(root / "scripts/shots/a.png")) << "a PNG may be replaced";
    EXPECT_TRUE(fs::exists(root / "output/b.png"));
    EXPECT_EQ(driveFile(root / "scripts/run.scenario",
                        "launch\nscreenshot " + (root / "output/b.png") + "\n")
                  .status,
              2)
        << "without --output, that folder is outside";
    // A script on standard input names files from the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(root / "output");
    Result piped = drive("launch\nscreenshot piped.png\nscreenshot ../scripts/x.png\n");
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(root / "output/piped.png"));
    EXPECT_EQ(piped.status, 2) << "the script's folder is the current one";
    Result missing = driveFile(root / "scripts/run.scenario", "launch\n", {root / "absent"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot use the output folder " + (root / "absent")),
              std::string::npos)
        << missing.err;
}

TEST(ScenarioDriverFolders, AScriptNeverReplacesAFileThatIsNotTheGames) {
    TemporaryFolder root("coopdash-driver-victims");
    fs::create_directories(root / "sub");
    const std::string notes = "my notes\n";
    for (const char* name : {"notes.txt", "list.json", "broken.json"}) {
        std::ofstream(root / name) << (std::string(name) == "list.json"     ? "[1, 2]"
                                       : std::string(name) == "broken.json" ? "{\"a\": "
                                                                            : notes);
    }
    struct Case {
        std::string line;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"launch\nscreenshot notes.txt", "'notes.txt' holds something other than a PNG"},
             {"launch\nscreenshot sub", "'sub' holds something other than a PNG"},
             {"settings notes.txt\nlaunch",
              "'notes.txt' is not a settings file (it is not valid JSON)"},
             {"settings list.json\nlaunch", "(it holds a JSON array, not an object)"},
             {"settings broken.json\nlaunch", "'broken.json' is not a settings file"},
             {"settings sub\nlaunch", "(it is not a regular file)"},
         }) {
        Result result = driveFile(root / "run.scenario", c.line + "\ndump\n");
        EXPECT_EQ(result.status, 2) << c.line;
        EXPECT_NE(result.err.find("run.scenario:"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.line << ": " << result.err;
    }
    EXPECT_EQ(readBytes(root / "notes.txt"), notes);
    EXPECT_EQ(readBytes(root / "list.json"), "[1, 2]");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"broken.json", "list.json", "notes.txt",
                                               "run.scenario", "sub"}))
        << "nothing set aside or written";
}

} // namespace
