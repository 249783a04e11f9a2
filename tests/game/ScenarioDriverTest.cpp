// The scenario driver in-process: its parsing of lines, and what it keeps between runs.
#include "driver/ScenarioDriver.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/widgets/BitmapLabel.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one driver run left behind. In these tests status 0 means the whole script ran, 2 that a
// line of it was refused, and 1 that something outside the script failed, such as a file that
// cannot be written. asAUser adds -1 for its own failures, so they cannot be taken for one of the
// driver's codes.
struct Result {
    int status;
    std::string out;
    std::string err;
    // Reads out as one JSON document a line, the form the dump command prints. A line that is not
    // JSON makes parse throw and so fails the test, which means stray text on standard output does
    // not go unnoticed. With no output the list is empty.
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
    // The streams are declared before the driver because it is constructed with them and must not
    // outlive them. The script is named test.scenario here, which is why the tests look for
    // messages beginning with that name and a line number.
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(script);
    int status = 0;
    {
        // The inner block ends the driver's life before out and err are copied into the Result, so
        // whatever its destruction does is over by then, and a later call starts with a new
        // driver.
        coopdash::ScenarioDriver driver(out, err, std::move(settings), std::move(outputs));
        status = driver.run(in, "test.scenario");
    }
    return {status, out.str(), err.str()};
}

// Writes script into file and runs it from there.
Result driveFile(const fs::path& file, const std::string& script,
                 std::vector<std::string> outputs = {}) {
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before the driver opens it. An older script of the same name is overwritten, so one
    // path can serve for many cases.
    std::ofstream(file) << script;
    std::ostringstream out;
    std::ostringstream err;
    // Stands in for standard input, which runFile also takes. It is empty, so the commands can
    // only come from the file.
    std::istringstream none;
    int status = 0;
    {
        coopdash::ScenarioDriver driver(out, err, std::nullopt, std::move(outputs));
        status = driver.runFile(file.string(), none);
    }
    return {status, out.str(), err.str()};
}

// Binary mode keeps the bytes as they are, so a comparison shows any change. A file that cannot be
// opened gives an empty string, which differs from the non-empty contents the tests expect.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder under the temporary one, removed at the end.
class TemporaryFolder {
public:
    // The process number keeps test processes that run at the same time out of each other's
    // folders. Since such numbers are reused, an aborted run may have left a folder of this name,
    // so it is emptied away before the new one is made.
    explicit TemporaryFolder(const std::string& name)
        : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so tests may leave links
    // in the folder that lead elsewhere.
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // Gives a string rather than a path, because scripts are put together as text. The name has to
    // be relative: joining an absolute one would drop the folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A table of lines that must each be refused with their own reason. It covers number syntax,
// argument counts, unknown names, bounds, node selectors, and commands used on the wrong side of
// launch.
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
             {"late 2", "'late' is only allowed before launch"},
             {"arrived 1", "arrived without a late line before launch"},
         }) {
        // The line under test is the third: launch is 1, the first dump 2, and the closing dump 4.
        // Hence the message must say ":3: ", and exactly one dump shows both that the lines before
        // it ran and that the one after it did not.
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
    // The two waits are half a second each, and the frame count of 60 below is their sum at 30
    // frames each; the tap and the tilt add none. The tap at 136, 290 presses start, so the level
    // selection is the one scene left by then.
    Result result =
        drive("launch\ntap +136 290.0\nwait .5\nwait " + half + "\ntilt -0.25 +0 -1\ndump\n");
    // An ASSERT, not an EXPECT, because the next lines index the first dump. After a failed run
    // the list could be empty, and indexing it would be undefined behaviour.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.dumps()[0]["frame"], 60);
    EXPECT_EQ(result.dumps()[0]["scenes"], nlohmann::json({"LevelSelectScene"}));
}

// The bound on positions is inclusive: 100000 passes here, while 100000.5 is refused as a velocity
// in the table of wrong lines. A key line without a name is accepted too, unlike a pad line, which
// needs its button.
TEST(ScenarioDriverTest, TheListedKeysAndBodyValuesUpToTheBoundAreFine) {
    Result result = drive("launch\nkey menu\nkey enter\nkey space\nkey other\nkey back\nkey\n"
                          "place Sprite 100000 -100000\ndump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // A selector without a match number takes the first match, here the scene's first child, so
    // the new position shows up at index 0.
    EXPECT_EQ(result.dumps()[0]["tree"]["children"][0]["pos"], nlohmann::json({1e5, -1e5}));
}

// Guards the limits of number conversion and of line length. Each value must be refused with a
// short message instead of being wrapped, clamped or quoted in full.
TEST(ScenarioDriverTest, HugeNumbersAndEndlessLinesAreWrongLines) {
    // Thirty thousand digits are far beyond what an integer or a floating-point type can hold, so
    // a conversion that does not check its range would show here.
    const std::string digits(30000, '7');
    // 2147483647 is the largest 32-bit signed integer. The case with 2147483648 is just one past
    // it, and the waits reach the same limit after their seconds are turned into frames.
    const std::string tooManyFrames = "is more frames than one command runs (at most 2147483647)";
    struct Case {
        std::string script;
        int line;
        std::string reason;
    };
    // Several cases sit right at an edge. The long number starting with 34028235 is only slightly
    // above the largest float, and the comment line is a # followed by 1048576 characters, so
    // 1048577 bytes, one more than allowed. Plain 1e20 fails for its notation, while the same
    // value written out in digits fails for its size.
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
        // The word quoted may be 30000 characters long, so this bound holds only if the message
        // cuts it, as the first case spells out: 40 characters and then three dots.
        EXPECT_LT(result.err.size(), 200u) << "messages quote long words cut short";
        EXPECT_TRUE(result.dumps().empty());
    }
    // The # and 1048575 characters make exactly 1048576 bytes, the most a line may have. The
    // carriage return and line feed after them must not count, or this script would be refused.
    Result longest = drive("#" + std::string((1 << 20) - 1, 'x') + "\r\nlaunch\ndump\n");
    EXPECT_EQ(longest.status, 0) << "a line of the largest length is fine";
}

// Tells a script that cannot be opened or read, status 1, from one that is read but holds a wrong
// line, status 2.
TEST(ScenarioDriverTest, AScriptThatCannotBeReadIsNamed) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream none;
    coopdash::ScenarioDriver driver(out, err, std::nullopt);
    // One driver takes all three scripts in turn, so a failed runFile must leave it usable.
    // Messages gather in the same err, which is why the checks search for a part of the text
    // instead of comparing the whole.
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

// Match numbers count from 0, so Sprite#2 is the third sprite, which is also the scene's child at
// index 2.
TEST(ScenarioDriverTest, PlaceMovesTheSelectedNode) {
    // The value -1 is a whole number and so passes the syntax check that refuses tag=x. This line
    // fails later, when no node answers to it, and the script ends there without reaching its
    // dump.
    Result result = drive("launch\nplace Sprite#2 10 20\nplace tag=-1 5 5\ndump\n");
    ASSERT_EQ(result.status, 2) << "tag=-1 is no tag any node has";
    result = drive("launch\nplace Sprite#2 10 20\ndump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.dumps()[0]["tree"]["children"][2]["pos"], nlohmann::json({10.0, 20.0}));
}

// Three runs share one file: the first creates it, the second changes it both by a script line and
// by playing, and the third reads it back through the constructor argument.
TEST(ScenarioDriverTest, ASettingsFileIsCreatedAndKeptBetweenRuns) {
    fs::path folder = fs::temp_directory_path() / ("coopdash-driver-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string path = (folder / "settings.json").string();

    // drive hands its script over as standard input, which has no folder of its own, so a settings
    // line is allowed only inside a folder passed as output. The third run needs none, since its
    // path does not come from the script.
    const std::vector<std::string> outputs{folder.string()};
    Result first = drive("settings " + path + "\nlaunch\n", std::nullopt, outputs);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(path)) << "created at launch though nothing was set";

    // The first tap opens the level selection. The second lands on row 1, column 0 of a grid three
    // wide, which is level 4; its key is there only because the store line before launch unlocked
    // it. Pressing it makes the game store levelSelect.
    Result second = drive("settings " + path +
                              "\nstore bool isLevel4Lock false\nlaunch\ntap 136 290\nwait 1\n"
                              "tap 56 260\nwait 1\n",
                          std::nullopt, outputs);
    ASSERT_EQ(second.status, 0) << second.err;
    Result third = drive("launch\ndump\n", path); // the command line's --settings
    ASSERT_EQ(third.status, 0) << third.err;
    // The whole object is compared, so this also shows that the game wrote no other key on the
    // way. One entry comes from the script's store line, the other from the tap.
    EXPECT_EQ(third.dumps()[0]["settings"],
              nlohmann::json({{"isLevel4Lock", false}, {"levelSelect", 4}}));

    // Neither a settings line nor an argument is given, so nothing from the three runs before may
    // appear here, although they ran in the same process.
    Result fresh = drive("launch\ndump\n");
    EXPECT_EQ(fresh.dumps()[0]["settings"], nlohmann::json::object())
        << "without a file the store starts empty";
    fs::remove_all(folder);
}

// Two kinds of unusable path with different outcomes: a file that is there but cannot be read does
// not stop the game, while a file that cannot be created ends the run with status 1.
TEST(ScenarioDriverTest, ASettingsPathThatCannotBeUsedIsMovedAsideOrRefused) {
    fs::path folder =
        fs::temp_directory_path() / ("coopdash-driver-bad-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The link's target is its own name, so opening it fails with too many levels of links, for
    // root as well. That makes it an unreadable file that does not depend on permissions.
    fs::create_symlink("self", folder / "self");

    // A link to itself is moved aside, like any file the store cannot read, and play goes on.
    Result looped = drive("launch\ndump\n", (folder / "self").string());
    ASSERT_EQ(looped.status, 0) << looped.err;
    EXPECT_EQ(looped.dumps()[0]["settings"], nlohmann::json::object());
    // The iterator lists the link as an entry without following it. Exactly one name must remain,
    // the renamed link: it was kept rather than deleted, and this run left no new file beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("self.corrupt-")) << names[0];

    // A folder on the way that is not there is a failure outside the script.
    const std::string absent = (folder / "absent" / "settings.json").string();
    // The root folder is passed as output, so the path is an allowed one and the failure comes
    // from the file system. That is why the status is 1 and not the 2 of a path outside the
    // allowed folders.
    Result result =
        drive("settings " + absent + "\nlaunch\ndump\n", std::nullopt, {folder.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot create the settings file " + absent +
                              " (No such file or directory)"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.dumps().empty());
    fs::remove_all(folder);
}

// Runs `run` as a user that folder permissions stop: itself, or as root the user nobody, in a
// child process (root passes every permission check).
Result asAUser(const std::function<Result()>& run) {
    // Without root the permissions already apply, so the work runs in this very process and its
    // Result comes back whole.
    if (::geteuid() != 0) {
        return run();
    }
    // A child has its own copy of memory, so nothing it stores in a Result reaches the parent. The
    // pipe carries the status and the messages back.
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {-1, "", "no pipe"};
    }
    // 65534 is the customary number of this user and group, taken when the system's user list has
    // no such entry.
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // This value is what the child reports if one of the steps below fails. The -1 then fails
        // the caller's check of the status, instead of letting the test run on as root.
        Result result{-1, "", "cannot become nobody"};
        // The order matters: after setuid the process no longer has the right to change its
        // groups. The extra groups are cleared and the group is set first, otherwise root's groups
        // would stay and could still open the folder.
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0) {
            result = run();
        }
        // The status goes on the first line and the messages after it, for example "1" and then
        // the error text. The text may itself hold line feeds, since only the first one separates.
        // Standard output is not sent, so the rebuilt Result has an empty out.
        const std::string message = std::to_string(result.status) + "\n" + result.err;
        // After the write the child leaves through _exit, which skips exit handlers and static
        // destructors. With an ordinary return it would carry on with the remaining tests as a
        // second test process.
        ssize_t written = ::write(pipe[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    // The parent has just closed its own copy of the write end. read reports the end only once no
    // process holds that end open, so with its copy still open the loop below would wait for ever.
    std::string message;
    char buffer[4096];
    // The pipe is drained before waitpid. In the other order a message larger than the pipe's
    // buffer would block the child in write while the parent waited for it to exit.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ended before it wrote leaves no line feed, and stoi on an empty text would
    // throw, so this case gets a Result of its own. Otherwise "1", a line feed and a message
    // become status 1 and that message.
    const std::size_t end = message.find('\n');
    if (end == std::string::npos) {
        return {-1, "", "the child said nothing"};
    }
    return {std::stoi(message.substr(0, end)), "", message.substr(end + 1)};
}

// A folder the user cannot open: a failure outside the script (exit 1), named, as a user and
// as root (which it runs as nobody). Selected by the name AsAUser.
TEST(ScenarioDriverTest, AClosedSettingsFolderFailsOutsideTheScriptAsAUser) {
    TemporaryFolder folder("coopdash-driver-closed");
    fs::permissions(folder.path(), fs::perms::all); // nobody reaches it
    fs::create_directories(folder.path() / "closed");
    ::chmod((folder.path() / "closed").c_str(), 0);
    const std::string path = folder / "closed/settings.json";
    // The folder given as output is the open one above, so the path rule lets the settings line
    // pass. Only the closed folder, with no permission bits at all, can stop it.
    Result result = asAUser([&] {
        return drive("settings " + path + "\nlaunch\ndump\n", std::nullopt,
                     {folder.path().string()});
    });
    ::chmod((folder.path() / "closed").c_str(), 0700);
    // The folder was opened again before the first check, so the destructor of folder can list and
    // remove it whether or not the checks hold.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("test.scenario:1: cannot create the settings file " + path +
                              " (Permission denied)"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.out.empty());
}

// Text in a JSON dump has to be valid UTF-8, but a label may hold arbitrary bytes. The dump must
// still succeed and stay parseable.
TEST(ScenarioDriverTest, TheDumpReplacesBytesThatAreNotUtf8) {
    std::ostringstream out;
    std::ostringstream err;
    // The driver is used directly and not through drive, because the game has to stay alive
    // between two runs. The label is added in that gap, and the second script can dump without a
    // launch of its own.
    coopdash::ScenarioDriver driver(out, err, std::nullopt);
    std::istringstream launch("launch\n");
    ASSERT_EQ(driver.run(launch, "first"), 0);
    engine::Engine::instance().getRunningScene()->addChild(
        engine::BitmapLabel::create("A\xff\xc3(", "fonts/futura-48.fnt"), 100, 4242);
    std::istringstream dump("dump\n");
    ASSERT_EQ(driver.run(dump, "second"), 0) << err.str();
    nlohmann::json state = nlohmann::json::parse(out.str());
    // The label is expected as the last child, and its tag 4242 confirms that this is the node
    // just added before its text is judged.
    const nlohmann::json& label = state["tree"]["children"].back();
    EXPECT_EQ(label["tag"], 4242);
    // Byte ff occurs nowhere in UTF-8. Byte c3 opens a two-byte character, but the parenthesis
    // after it cannot continue one. Each of the two becomes one replacement character, and the
    // parenthesis must survive rather than be swallowed with c3.
    EXPECT_EQ(label["text"], "A\uFFFD\uFFFD(");
}

TEST(ScenarioDriverTest, SeedSetsTheGamesRandomSequence) {
    // The same seed gives the same sequence, so the first number after 42 is known in advance.
    // Seeding with 7 afterwards moves the generator away, so the check cannot pass on what this
    // preparation left behind.
    srand48(42);
    long expected = lrand48();
    srand48(7);
    Result result = drive("launch\nseed 42\n");
    ASSERT_EQ(result.status, 0);
    // The seed line is the script's last, so no frame runs after it. This draw has to be the first
    // one after seeding; a random number taken while the driver is being destroyed would shift the
    // sequence and fail here.
    EXPECT_EQ(lrand48(), expected);
}

// The folder is allowed and the name is well formed, so what fails is the writing itself. Both
// ways give status 1: a folder that does not exist, and a file that cannot grow.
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
    // Only the soft limit is lowered, to 512 bytes. The hard limit stays, so a process without
    // privileges may raise the soft one back afterwards.
    rlimit small = before;
    small.rlim_cur = 512;
    // Passing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with "File too large" instead, the error the driver must report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    result = drive("launch\nscreenshot " + (folder / "full.png") + "\ndump\n", std::nullopt,
                   {folder.path().string()});
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit and the signal handler belong to the whole process. Both are put back before the
    // checks, so they affect neither the output of a failing check nor the tests that follow.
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
        // No buffer is set, so each character written arrives here, and the end-of-file result
        // makes the stream go bad at the first one.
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
    // Three folders side by side: scripts holds the script, output is the one passed to the
    // driver, and outside must stay untouched. They share one parent, so a single ".." is enough
    // to try to leave.
    TemporaryFolder root("coopdash-driver-folders");
    fs::create_directories(root / "scripts/shots");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "output");
    fs::create_symlink(root / "outside", root / "scripts/out-link");
    std::ofstream(root / "outside/settings.json") << "{}";
    // Both endings are made because each case below runs once as a screenshot and once as a
    // settings file. The dangling links point to a file that does not exist, so a write through
    // them would create it outside; the linked ones point to an existing file.
    for (const char* ending : {".png", ".json"}) {
        fs::create_symlink(root / ("outside/target" + std::string(ending)),
                           root / ("scripts/dangling" + std::string(ending)));
        fs::create_symlink(root / "outside/settings.json",
                           root / ("scripts/linked" + std::string(ending)));
    }
    const std::string allowed = root.path().string() + "/scripts (the script's folder), " +
                                root.path().string() + "/output (the output folder)";
    const std::string outside = "lies outside the folders a script may name files in: " + allowed;
    struct Case {
        std::string path; // without its ending
        std::string reason;
    };
    // The first three paths leave by a relative, an absolute and a mixed route. In the mixed one
    // the first ".." cancels shots and the second leaves scripts, so checking only how a path
    // begins would not catch it. The other three have names inside the folder and leave it only
    // through a link.
    for (const Case& c : std::vector<Case>{
             {"../outside/shot", outside},
             {root / "outside/shot", outside},
             {"shots/../../outside/shot", outside},
             {"out-link/shot", "leads through the link 'out-link'; a script's files are not "
                               "reached through links"},
             {"dangling", "is a link that leads nowhere"},
             {"linked", "is a link; a script's files are not reached through links"},
         }) {
        // The settings line comes before launch and the screenshot after it, as the commands
        // require. In both scripts the dump follows the refused line, so no dump may appear.
        for (const std::string& line :
             {"launch\nscreenshot " + c.path + ".png", "settings " + c.path + ".json\nlaunch"}) {
            Result result =
                driveFile(root / "scripts/run.scenario", line + "\ndump\n", {root / "output"});
            EXPECT_EQ(result.status, 2) << line;
            EXPECT_TRUE(result.dumps().empty()) << line;
            EXPECT_NE(result.err.find("run.scenario:"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << line << ": " << result.err;
        }
    }
    // Finding only the original name shows that no target file was created through a dangling
    // link. The bytes checked below show that the existing file was not rewritten through the
    // other link.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "outside")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"}) << "nothing was written there";
    EXPECT_EQ(readBytes(root / "outside/settings.json"), "{}");
}

TEST(ScenarioDriverFolders, PathsStartFromTheScriptsFolderAndMayUseTheOutputFolders) {
    TemporaryFolder root("coopdash-driver-inside");
    fs::create_directories(root / "scripts/shots");
    fs::create_directories(root / "output");
    // The screenshot is taken twice into the same file on purpose: the second time the name exists
    // and is a PNG, which may be overwritten. The settings path is relative and must be resolved
    // against the script's folder, wherever the test itself was started.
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
    // b.png exists from the run before and is a proper PNG, so the missing output argument is the
    // only reason left for the refusal.
    EXPECT_EQ(driveFile(root / "scripts/run.scenario",
                        "launch\nscreenshot " + (root / "output/b.png") + "\n")
                  .status,
              2)
        << "without --output, that folder is outside";
    // The script names no file at all, yet the run fails: output folders are checked even when
    // nothing is written to them.
    Result missing = driveFile(root / "scripts/run.scenario", "launch\n", {root / "absent"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot use the output folder " + (root / "absent")),
              std::string::npos)
        << missing.err;
}

// A script read from standard input has no folder of its own: only the --output ones, its
// relative paths taken from the current folder.
TEST(ScenarioDriverFolders, AScriptOnStandardInputNamesFilesOnlyInTheOutputFolders) {
    TemporaryFolder root("coopdash-driver-piped");
    fs::create_directories(root / "output");
    // The current folder belongs to the whole process. It is changed just for the three runs and
    // set back before the checks, so later tests find the one they expect.
    const fs::path before = fs::current_path();
    fs::current_path(root.path());
    Result none = drive("settings coopdash.json\nlaunch\n");
    Result shot = drive("launch\nscreenshot shot.png\n");
    Result piped = drive("launch\nscreenshot output/piped.png\nscreenshot piped.png\n",
                         std::nullopt, {root / "output"});
    fs::current_path(before);
    for (const Result& result : {none, shot}) {
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(": a script read from standard input may name files only "
                                  "inside the folders given with --output, and none was given"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_TRUE(fs::exists(root / "output/piped.png")) << piped.err;
    EXPECT_EQ(piped.status, 2) << "the current folder is not an output folder";
    EXPECT_NE(piped.err.find("test.scenario:3: 'piped.png' lies outside"), std::string::npos)
        << piped.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Neither coopdash.json, shot.png nor piped.png may have appeared beside the output folder.
    EXPECT_EQ(names, std::vector<std::string>{"output"});
}

// The pixels of a PNG file, ARGB8888, or empty when it does not decode.
std::vector<std::uint32_t> pixelsOf(const std::string& path) {
    std::vector<std::uint32_t> pixels;
    // Both surfaces are freed on every path here, and a failure to load or to convert leaves the
    // list empty. Callers must check its size, since two files that do not decode would compare as
    // equal.
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        // Converting to one fixed format lets the pictures be compared by their colours, even if
        // the files store their pixels differently.
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
            const auto* first = static_cast<const std::uint32_t*>(argb->pixels);
            pixels.assign(first, first + argb->w * argb->h); // 4-byte pixels: no row padding
            SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(loaded);
    }
    return pixels;
}

// "screenshot PATH fast" writes the very picture "screenshot PATH" does, stored uncompressed;
// any other word after the path is a wrong line that writes nothing.
TEST(ScenarioDriverScreenshots, FastIsTheSamePictureStoredAndNoOtherWordIsTaken) {
    // Both files are taken from one run with no frame between them, so the pictures have to match
    // pixel for pixel.
    TemporaryFolder folder("coopdash-driver-fast");
    const std::string play = "launch\nframes 90\ntap 136 290\nframes 30\n";
    Result both = drive(play + "screenshot " + (folder / "small.png") + "\nscreenshot " +
                            (folder / "fast.png") + " fast\n",
                        std::nullopt, {folder.path().string()});
    ASSERT_EQ(both.status, 0) << both.err;
    const std::vector<std::uint32_t> small = pixelsOf(folder / "small.png");
    // 272 times 480 is 130560 pixels, the size of the screen. Checking it first keeps the
    // comparison below from passing on two empty lists.
    ASSERT_EQ(small.size(), 272u * 480u);
    EXPECT_EQ(pixelsOf(folder / "fast.png"), small);
    // The factor of two leaves room for changes in the picture or the compressor, while still
    // telling a stored file from a compressed one.
    EXPECT_GT(fs::file_size(folder / "fast.png"), 2 * fs::file_size(folder / "small.png"))
        << "stored, not compressed";

    // The path would be allowed, so only the extra word can be at fault. It has to be checked
    // before the file is opened, or an empty other.png would be left.
    Result wrong = drive("launch\nscreenshot " + (folder / "other.png") + " quick\n", std::nullopt,
                         {folder.path().string()});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("test.scenario:2: 'quick' is not a screenshot's option"),
              std::string::npos)
        << wrong.err;
    EXPECT_FALSE(fs::exists(folder / "other.png"));
}

// The files the folder test lists: only the game's kinds, never a hidden one.
std::vector<std::string> sortedNames(const fs::path& folder) {
    // Every entry counts, folders and names with a leading dot included, so whatever a script
    // creates will show. The order in which a folder is listed is unspecified, hence the sort
    // before comparing.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A script creates only settings files (NAME.json) and screenshots (NAME.png), and no name
// on its path may start with a dot: from the home folder, a script cannot make ~/.bash_profile.
TEST(ScenarioDriverFolders, AScriptCreatesOnlyTheGamesKindsOfFileByName) {
    TemporaryFolder home("coopdash-driver-home");
    fs::create_directories(home / "sub/.hidden");
    const std::string dot = "no part of a path a script names may start with a dot";
    const std::string json = "is not a settings file's name: a script's settings file is named "
                             "NAME.json";
    const std::string png = "is not a screenshot's name: a screenshot is named NAME.png";
    struct Case {
        std::string line;
        std::string reason;
    };
    // In each case the path stays inside the script's folder, so the refusal rests on the name
    // alone. Dots are looked for in every part of the path, not just the last. Only the final
    // ending counts, so s.json.sh is no settings file. The name with a NUL needs its length of 7,
    // or the string would end after its first letter.
    for (const Case& c : std::vector<Case>{
             {"settings .bash_profile\nstore int $(touch${IFS}/tmp/PWNED) 1\nlaunch",
              "'.bash_profile': " + dot + " ('.bash_profile')"},
             {"settings .coopdash.json\nlaunch", dot},
             {"settings sub/.hidden/s.json\nlaunch", dot + " ('.hidden')"},
             {"settings " + (home / ".config/s.json") + "\nlaunch", dot + " ('.config')"},
             {"settings profile\nlaunch", "'profile' " + json},
             {"settings notes.txt\nlaunch", json},
             {"settings s.json.sh\nlaunch", json},
             {"settings .\nlaunch",
              "'.' names a folder (" + home.path().string() + "), not a file"},
             {"settings sub/\nlaunch", "names a folder"},
             {"launch\nscreenshot .shot.png", dot},
             {"launch\nscreenshot sub/.hidden/shot.png", dot},
             {"launch\nscreenshot shot.jpg", "'shot.jpg' " + png},
             {"launch\nscreenshot shot", png},
             {"launch\nscreenshot " + std::string("a\0b.png", 7),
              "'a?b.png' holds a NUL byte, which no file name can"},
         }) {
        Result result = driveFile(home / "run.scenario", c.line + "\ndump\n");
        EXPECT_EQ(result.status, 2) << c.line;
        EXPECT_NE(result.err.find("run.scenario:"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.line << ": " << result.err;
        EXPECT_TRUE(result.dumps().empty());
    }
    // run.scenario is written by driveFile and the two folders by this test, so nothing here comes
    // from a refused line.
    EXPECT_EQ(sortedNames(home.path()),
              (std::vector<std::string>{"run.scenario", "sub", "sub/.hidden"}))
        << "nothing was created";
    // The same from standard input in the home folder, also with the home folder as --output.
    const fs::path before = fs::current_path();
    // From here on relative paths start in the home folder. The first run has no allowed folder at
    // all, while the second may use this one and must still refuse the name because of its dot.
    fs::current_path(home.path());
    Result piped = drive("settings .bash_profile\nstore int $(touch${IFS}/tmp/PWNED) 1\nlaunch\n");
    Result output = drive("settings .bash_profile\nlaunch\n", std::nullopt, {home.path()});
    fs::current_path(before);
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(output.status, 2);
    EXPECT_NE(output.err.find(dot), std::string::npos) << output.err;
    EXPECT_FALSE(fs::exists(home / ".bash_profile"));
}

// An existing file is used only when it is of the game's shape: a settings file is a JSON
// object of booleans and numbers, a screenshot a PNG; anything else is left as it was.
TEST(ScenarioDriverFolders, AScriptUsesOnlyFilesOfTheGamesShape) {
    TemporaryFolder root("coopdash-driver-victims");
    // Folders with fitting names pass the check of the ending, so they must be caught by the check
    // of what is there.
    fs::create_directories(root / "sub.json");
    fs::create_directories(root / "sub.png");
    // Each file breaks the shape differently: a nested object, a string beside a valid number,
    // plain text, an array, cut-off JSON, a null, and text under a PNG name. The contents are kept
    // in the map so that they can be compared again at the end.
    const std::map<std::string, std::string> files{
        {"config.json", R"({"auths": {"registry": {"auth": "c2VjcmV0"}}})"},
        {"package.json", R"({"name": "project", "version": 1})"},
        {"notes.json", "my notes\n"},
        {"list.json", "[1, 2]"},
        {"broken.json", "{\"a\": "},
        {"nothing.json", R"({"level": null})"},
        {"notes.png", "my notes\n"},
    };
    for (const auto& [name, bytes] : files) {
        std::ofstream(root / name) << bytes;
    }
    struct Case {
        std::string line;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"settings config.json\nlaunch\ndump",
              "'config.json' is not a settings file (it holds \"auths\": a JSON object, which "
              "the game never stores); a script does not replace it"},
             {"settings package.json\nstore int version 2\nlaunch",
              "(it holds \"name\": a JSON string, which the game never stores)"},
             {"settings nothing.json\nlaunch", "(it holds \"level\": a JSON null"},
             {"settings notes.json\nlaunch", "(it is not valid JSON)"},
             {"settings list.json\nlaunch", "(it holds a JSON array, not an object)"},
             {"settings broken.json\nlaunch", "'broken.json' is not a settings file"},
             {"settings sub.json\nlaunch", "(it is not a regular file)"},
             {"launch\nscreenshot notes.png", "'notes.png' holds something other than a PNG"},
             {"launch\nscreenshot sub.png", "'sub.png' holds something other than a PNG"},
         }) {
        // In every case the dump follows the refused line, so the contents of a file that is not
        // the game's cannot reach standard output.
        Result result = driveFile(root / "run.scenario", c.line + "\ndump\n");
        EXPECT_EQ(result.status, 2) << c.line;
        EXPECT_NE(result.err.find("run.scenario:"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.line << ": " << result.err;
        EXPECT_TRUE(result.dumps().empty()) << "nothing of the file is printed";
    }
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(readBytes(root / name), bytes) << name;
    }
    // The 3 are sub.json, sub.png and run.scenario. A file that a script names is refused and
    // stays in place, unlike an unreadable one passed through the constructor, which is renamed
    // with a corrupt ending; such a renamed copy would keep the count but fail the byte check
    // above.
    EXPECT_EQ(sortedNames(root.path()).size(), files.size() + 3) << "nothing set aside or written";
}

// A hard link inside the folder shares the file with a name outside: neither read nor written.
TEST(ScenarioDriverFolders, AHardLinkToAFileOutsideIsNeitherReadNorWritten) {
    TemporaryFolder root("coopdash-driver-hard");
    fs::create_directories(root / "scripts");
    fs::create_directories(root / "outside");
    // A single number is a shape the game accepts, and the picture below starts with the eight
    // bytes of a PNG signature. The contents thus give no reason to refuse either file, and only
    // the number of names is left.
    const std::string settings = R"({"token": 12345})";
    const std::string picture = "\x89PNG\r\n\x1a\nsomeone's picture";
    std::ofstream(root / "outside/victim.json") << settings;
    std::ofstream(root / "outside/victim.png", std::ios::binary) << picture;
    fs::create_hard_link(root / "outside/victim.json", root / "scripts/h.json");
    fs::create_hard_link(root / "outside/victim.png", root / "scripts/p.png");
    for (const std::string& line : {std::string("settings h.json\nstore int token 1\nlaunch"),
                                    std::string("launch\nscreenshot p.png")}) {
        Result result = driveFile(root / "scripts/run.scenario", line + "\ndump\n");
        EXPECT_EQ(result.status, 2) << line;
        // The two names are the original in outside and the one in scripts. A hard link is no
        // symbolic link and has no target to follow, so the file's own link count is what gives it
        // away.
        EXPECT_NE(result.err.find("has 2 names (a hard link shares it with a file elsewhere)"),
                  std::string::npos)
            << line << ": " << result.err;
        EXPECT_TRUE(result.dumps().empty());
    }
    EXPECT_EQ(readBytes(root / "outside/victim.json"), settings);
    EXPECT_EQ(readBytes(root / "outside/victim.png"), picture);
}

// Swaps, for a bounded time, what a name in the script's folder is, while scripts use it.
class Swapper {
public:
    // The thread starts while the object is being constructed and calls swap without a pause until
    // told to stop. Whatever swap captures by reference must be declared before the Swapper, so
    // that it is still there when the destructor joins.
    explicit Swapper(std::function<void()> swap)
        : thread_([this, swap = std::move(swap)] {
              while (!stop_) {
                  swap();
              }
          }) {}
    // The flag has to be set before the join, or the join would wait for ever. After it no swap is
    // running, so the files can be checked without anything changing them.
    ~Swapper() {
        stop_ = true;
        thread_.join();
    }

private:
    // Must stay declared before thread_. Members are initialised in this order, and the thread
    // reads the flag as soon as it starts. It is atomic because two threads use it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs `run` again and again for a second of the monotonic clock (at least five times).
void forABoundedTime(const std::function<void()>& run) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The loop ends only when both conditions are met. If a run takes 0.4 seconds, the second is
    // over after three runs, but five are made all the same.
    for (int runs = 0; runs < 5 || std::chrono::steady_clock::now() < end; ++runs) {
        run();
    }
}

// A file or folder swapped for a link (or a hard link) between the check and the write never
// lets a write out: files are opened through the folder's descriptor, checked as opened.
TEST(ScenarioDriverFolders, ALinkSwappedInAfterTheCheckNeverLetsAWriteOut) {
    TemporaryFolder root("coopdash-driver-race");
    fs::create_directories(root / "scripts/sub");
    fs::create_directories(root / "outside/folder");
    const std::string text = "someone's notes\n";
    const std::string picture = "\x89PNG\r\n\x1a\nsomeone's picture";
    std::ofstream(root / "outside/victim.txt") << text;
    std::ofstream(root / "outside/victim.png", std::ios::binary) << picture;
    const fs::path scripts = root.path() / "scripts";
    {
        // r.png: in turn a PNG of its own, a link to a text file outside, a hard link of a PNG
        // outside; each put in place by a rename, as an attacker would.
        int turn = 0;
        Swapper swapper([&] {
            // The new entry is prepared under another name and then renamed over r.png, so the
            // driver meets a complete entry of one kind or another and not a half-written one.
            const fs::path next = scripts / "next";
            // The overloads that take an error code do not throw. An exception leaving this thread
            // would end the whole test process, and failures are to be expected while the driver
            // works on the same names.
            std::error_code ignored;
            // Clears what an earlier turn may have left. If next were still a link, the ofstream
            // in the first case would write through it into the file outside.
            fs::remove(next, ignored);
            switch (turn++ % 3) {
            case 0:
                std::ofstream(next, std::ios::binary) << picture;
                break;
            case 1:
                fs::create_symlink(root / "outside/victim.txt", next, ignored);
                break;
            default:
                fs::create_hard_link(root / "outside/victim.png", next, ignored);
                break;
            }
            fs::rename(next, scripts / "r.png", ignored);
        });
        std::string script = "launch\n";
        for (int i = 0; i < 20; ++i) {
            script += "screenshot r.png\n";
        }
        // The results are ignored, since a run may succeed or be refused depending on when the
        // swap falls. What counts is the state of the files outside, checked after both parts.
        forABoundedTime([&] { driveFile(scripts / "run.scenario", script); });
    }
    {
        // sub: in turn the folder itself and a link to a folder outside.
        bool linked = false;
        Swapper swapper([&] {
            std::error_code ignored;
            if (!linked) {
                // The real folder is set aside and a link takes its name; the other branch undoes
                // this. Between the two steps sub does not exist for a moment, which the driver
                // has to cope with as well.
                fs::rename(scripts / "sub", scripts / "sub-real", ignored);
                fs::create_symlink(root / "outside/folder", scripts / "sub", ignored);
            } else {
                fs::remove(scripts / "sub", ignored);
                fs::rename(scripts / "sub-real", scripts / "sub", ignored);
            }
            linked = !linked;
        });
        // The hundred keys make a longer settings file, and its path leads through sub, the folder
        // being swapped. A path checked once and then opened by name could end up in
        // outside/folder.
        std::string script = "settings sub/s.json\n";
        for (int i = 0; i < 100; ++i) {
            script += "store int key" + std::to_string(i) + " 1\n";
        }
        script += "launch\ntap 136 290\nwait 1\ntap 56 260\nwait 1\n";
        forABoundedTime([&] { driveFile(scripts / "run.scenario", script); });
    }
    // Both swappers have been joined at the end of their blocks, so nothing is changing any more.
    // The text file was reachable by a symbolic link and the picture by a hard link, and neither
    // may have changed by a byte.
    EXPECT_EQ(readBytes(root / "outside/victim.txt"), text);
    EXPECT_EQ(readBytes(root / "outside/victim.png"), picture);
    EXPECT_TRUE(fs::is_empty(root / "outside/folder")) << "no save and no temporary file there";
}

// The limits a script cannot pass: the screen, and the bytes its screenshots write in all.
TEST(ScenarioDriverTest, TheScreenIsWholePixelsFrom1To4096EachWay) {
    struct Case {
        std::string size;
        bool fine;
    };
    // Both edges are tried for width and height: 0 and 4097 are refused, 1 and 4096 accepted.
    // Fractions are refused instead of being rounded.
    for (const Case& c : std::vector<Case>{
             {"0 480", false},
             {"272 0", false},
             {"-1 480", false},
             {"4097 480", false},
             {"272 4097", false},
             {"272.5 480", false},
             {"272 480.25", false},
             {"1 1", true},
             {"4096 480", true},
             {"272 4096", true},
         }) {
        Result result = drive("screen " + c.size + "\nlaunch\ndump\n");
        if (c.fine) {
            // The accepted sizes must also survive a launch and a dump, so even a screen of a
            // single pixel has to start the game.
            ASSERT_EQ(result.status, 0) << c.size << ": " << result.err;
            EXPECT_EQ(result.dumps().size(), 1u);
        } else {
            EXPECT_EQ(result.status, 2) << c.size;
            EXPECT_NE(result.err.find("test.scenario:1: the screen is whole pixels from 1 to "
                                      "4096 each way"),
                      std::string::npos)
                << c.size << ": " << result.err;
        }
    }
}

TEST(ScenarioDriverTest, AScriptsScreenshotsWriteAtMostTheirLimitInAll) {
    // 256 shifted left by 20 is 268435456 bytes, 256 MiB. The rest of the test sets a much smaller
    // limit, as reaching this one would take a great many pictures.
    EXPECT_EQ(coopdash::ScenarioDriver::kMaxScreenshotBytes, std::size_t{256} << 20);
    TemporaryFolder folder("coopdash-driver-budget");
    // Measures one screenshot of the freshly launched game. The four below show that same frame,
    // so each is expected to take as many bytes.
    Result one = drive("launch\nscreenshot " + (folder / "one.png") + "\n", std::nullopt,
                       {folder.path().string()});
    ASSERT_EQ(one.status, 0) << one.err;
    const auto size = static_cast<std::size_t>(fs::file_size(folder / "one.png"));
    std::string script = "launch\n";
    for (int i = 0; i < 4; ++i) {
        script += "screenshot " + (folder / ("shot" + std::to_string(i) + ".png")) + "\n";
    }
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(script);
    coopdash::ScenarioDriver driver(out, err, std::nullopt, {folder.path().string()});
    driver.limitScreenshots(2 * size + size / 2);
    EXPECT_EQ(driver.run(in, "test.scenario"), 2);
    EXPECT_NE(err.str().find("test.scenario:4: the screenshot '"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("' would take this script's screenshots past " +
                             std::to_string(2 * size + size / 2) + " bytes in all"),
              std::string::npos)
        << err.str();
    // Pictures written before the limit was reached stay. The one that would pass it is refused
    // before its file is created, so no empty or partial file is left.
    EXPECT_TRUE(fs::exists(folder / "shot1.png"));
    EXPECT_FALSE(fs::exists(folder / "shot2.png")) << "the file is not made";
}

} // namespace
