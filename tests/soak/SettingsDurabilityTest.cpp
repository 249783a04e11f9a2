// The settings file under a killed writer and a faulty file: never torn, never lost.

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "soak/FileBytes.h"
#include "soak/GameProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The writer's set number m stores m under "slot<m % kSlots>", so every state the file can
// hold is told by its largest value: the other slots must hold the latest of their own sets
// before it. Values and so the file grow as the trials go on.
constexpr long kSlots = 40;

std::string slot(long set) {
    return "slot" + std::to_string(set % kSlots);
}

// The latest set the file records, or -1 when it is not a state the writer ever left.
long stateOf(const json& file) {
    long latest = 0;
    for (const auto& [key, value] : file.items()) {
        if (!value.is_number_integer()) {
            return -1;
        }
        latest = std::max(latest, value.get<long>());
    }
    for (long s = 0; s < kSlots; ++s) {
        // The last set of this slot at or before the latest; none yet if that is below 1.
        long expected = latest - ((latest - s) % kSlots + kSlots) % kSlots;
        auto found = file.find(slot(s));
        if (expected < 1 ? found != file.end() : found == file.end() || *found != expected) {
            return -1;
        }
    }
    return static_cast<long>(file.size()) == std::min(latest, kSlots) ? latest : -1;
}

std::vector<std::string>& warnings() {
    static std::vector<std::string> lines;
    return lines;
}

// The writer's reports through its pipe: a set begins, a set is on disk.
constexpr char kSetBegins = 'b';
constexpr char kSetWritten = 'w';

void report(int pipe, char what) {
    while (::write(pipe, &what, 1) < 0 && errno == EINTR) {
    }
}

// Writes set after set, from the state the file holds, until it is killed; reports each set's
// beginning and end through the pipe.
[[noreturn]] void writeForEver(const std::string& path, int pipe) {
    auto store = engine::SettingsStore::openFile(path);
    long set = 0;
    const json values = store->values();
    for (const auto& [key, value] : values.items()) {
        set = std::max(set, value.get<long>());
    }
    for (;;) {
        ++set;
        report(pipe, kSetBegins);
        store->setInt(slot(set), static_cast<int>(set));
        report(pipe, kSetWritten);
    }
}

// Reads the writer's next report; waits as long as a very busy machine may need, and says so
// when the writer does not report at all.
char nextReport(int pipe) {
    pollfd ready{pipe, POLLIN, 0};
    constexpr int kBoundMilliseconds = 120000;
    if (::poll(&ready, 1, kBoundMilliseconds) <= 0) {
        return '\0';
    }
    char what = '\0';
    return ::read(pipe, &what, 1) == 1 ? what : '\0';
}

// Each trial starts a writer, lets it finish a few sets (how many the writer reports through a
// pipe, so the trial does not depend on the machine's speed), then kills it as its next set
// begins, at once or a moment later: the kill lands anywhere in a write. The file must then be
// whole, a state the writer left, and hold at least every set the writer said it had written.
TEST(SettingsDurability, AKilledWriterLeavesTheOldOrTheNewFileNeverATornOne) {
    const fs::path folder =
        fs::temp_directory_path() / ("coopdash-kill-trials-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "settings.json").string();
    engine::Log::setSink(
        [](engine::Log::Priority priority, const std::string&, const std::string& text) {
            if (priority == engine::Log::Priority::Warning) {
                warnings().push_back(text);
            }
        });

    constexpr int kTrials = 300;
    std::mt19937 random(7);
    long seen = 0;    // the latest set found so far: the file may never fall behind it
    long written = 0; // the sets the writers reported on disk, over all trials
    long killedMidWrite = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(reports[0]);
            writeForEver(path, reports[1]);
        }
        ::close(reports[1]);
        const int sets = std::uniform_int_distribution<int>(1, 6)(random);
        const int lateMicroseconds = std::uniform_int_distribution<int>(-1500, 1500)(random);
        int begun = 0;
        char what = '\0';
        while (begun <= sets && (what = nextReport(reports[0])) != '\0') {
            begun += what == kSetBegins ? 1 : 0;
            written += what == kSetWritten ? 1 : 0;
        }
        if (lateMicroseconds > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(lateMicroseconds));
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        // What the writer reported before the kill took it.
        while ((what = nextReport(reports[0])) != '\0') {
            written += what == kSetWritten ? 1 : 0;
        }
        ::close(reports[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        ASSERT_GT(begun, sets) << "the writer reported nothing for two minutes";

        bool temporaryLeft = false;
        for (const auto& entry : fs::directory_iterator(folder)) {
            temporaryLeft = temporaryLeft || (entry.path().filename() != "settings.json" &&
                                              entry.path().filename() != "settings.json.lock");
        }
        killedMidWrite += temporaryLeft ? 1 : 0;
        ASSERT_TRUE(fs::exists(path)) << "the file went away";
        const std::string text = readBytes(path);
        json file = json::parse(text, nullptr, false);
        ASSERT_FALSE(file.is_discarded()) << "torn file:\n" << text;
        const long state = stateOf(file);
        ASSERT_GE(state, 0) << "a state no write ever left:\n" << text;
        ASSERT_GE(state, seen) << "older than a state already on disk";
        ASSERT_GE(state, written) << "older than the sets the writer said were written";
        seen = state;

        // The next start reads it as it is, says nothing, and clears what the kill left.
        warnings().clear();
        auto store = engine::SettingsStore::openFile(path);
        EXPECT_EQ(store->values(), file);
        EXPECT_TRUE(warnings().empty()) << warnings().front();
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_TRUE(entry.path().filename() == "settings.json" ||
                        entry.path().filename() == "settings.json.lock")
                << entry.path() << " left behind";
        }
    }
    engine::Log::setSink(nullptr);
    std::cout << "kill trials: " << kTrials << ", " << seen << " sets written, " << killedMidWrite
              << " kills left a temporary file\n";
    EXPECT_GT(killedMidWrite, 0) << "no kill came during a write";
    fs::remove_all(folder);
}

} // namespace

// --- the game on a settings file that is bad, or in a folder it cannot write -------------

namespace {

// Starts the game on the file, dumps what it believes, then makes it write: a level chosen,
// the sensitivity slider dragged (three writes), play resumed, and a second dump.
const char* const kWritingScript = R"(launch
dump
wait 0.2
tap 136 290
wait 1.2
tap 56 360
wait 1.2
key
down 60 210
move 100 210
move 200 210
up 200 210
tap 161 270
wait 0.5
dump
)";

const std::string kGoodFile = "{\"isLevel2Lock\": false, \"levelSelect\": 2}\n";

struct BadSettings {
    const char* name;
    // Puts the bad file (or folder) at path.
    void (*prepare)(const fs::path& path);
    bool readOnlyFolder = false;
    long fileSizeLimit = -1;
    // The file's own values are used (it is good; only writing fails).
    bool valuesKept = false;
    bool movedAside = false; // else it stays where it was, as it was
};

std::string noise(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

const BadSettings kBadSettings[] = {
    {"Corrupt", [](const fs::path& p) { writeBytes(p, noise(300)); }, false, -1, false, true},
    {"Truncated", [](const fs::path& p) { writeBytes(p, kGoodFile.substr(0, 20)); }, false, -1,
     false, true},
    {"Empty", [](const fs::path& p) { writeBytes(p, ""); }, false, -1, false, true},
    {"WrongType", [](const fs::path& p) { writeBytes(p, "[\"levelSelect\", 2]\n"); }, false, -1,
     false, true},
    {"HugeAndBroken", [](const fs::path& p) { writeBytes(p, "{\"a\": " + noise(8 << 20)); }, false,
     -1, false, true},
    {"FolderInItsPlace",
     [](const fs::path& p) {
         fs::create_directories(p);
         writeBytes(p / "inside", "mine");
     },
     false, -1, false, false},
    {"ReadOnlyFolder", [](const fs::path& p) { writeBytes(p, kGoodFile); }, true, -1, true, false},
    {"FullDisk", [](const fs::path& p) { writeBytes(p, kGoodFile); }, false, 16, true, false},
};

class SettingsFault : public testing::TestWithParam<BadSettings> {};

std::string caseName(const testing::TestParamInfo<BadSettings>& bad) {
    return bad.param.name;
}

// The game starts (with the defaults, or the good file's values when only writing fails),
// plays on with every change kept in memory, keeps the bad file, and says so once.
TEST_P(SettingsFault, TheGamePlaysOnKeepsTheFileAndSaysSoOnce) {
    const BadSettings& c = GetParam();
    const fs::path folder =
        fs::temp_directory_path() /
        ("coopdash-bad-settings-" + std::string(c.name) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "settings.json";
    c.prepare(path);
    const std::string before = fs::is_regular_file(path) ? readBytes(path) : "";
    if (c.readOnlyFolder) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }
    GameLaunch launch;
    // The user's own file, as the window takes it: a script's `settings` refuses a broken one.
    launch.arguments = {"--headless", "--script", "-", "--settings", path.string()};
    launch.input = kWritingScript;
    launch.unprivileged = c.readOnlyFolder; // root writes anywhere
    launch.fileSizeLimit = c.fileSizeLimit;
    const GameRun run = runGame(launch);
    fs::permissions(folder, fs::perms::owner_all);
    if (!run.impossible.empty()) {
        fs::remove_all(folder);
        GTEST_SKIP() << run.impossible;
    }

    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(run.sanitizerReported()) << run.errors;
    std::istringstream dumps(run.output);
    std::string first;
    std::string last;
    std::getline(dumps, first);
    std::getline(dumps, last);
    const json started = json::parse(first, nullptr, false)["settings"];
    const json ended = json::parse(last, nullptr, false)["settings"];
    EXPECT_EQ(started, c.valuesKept ? json::parse(kGoodFile) : json::object());
    EXPECT_EQ(ended["levelSelect"], 1);
    EXPECT_TRUE(ended.contains("response")) << ended.dump();
    EXPECT_EQ(run.warningsNaming(path.string()), 1) << run.errors;

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The lock file beside it belongs to the store's saves.
        if (entry.path() != path && entry.path().string() != path.string() + ".lock") {
            aside.push_back(entry.path());
        }
    }
    if (c.movedAside) {
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), before) << "the bad file was not kept as it was";
        EXPECT_EQ(json::parse(readBytes(path)), ended) << "the new values were not saved";
    } else {
        EXPECT_TRUE(aside.empty());
        if (fs::is_directory(path)) {
            EXPECT_EQ(readBytes(path / "inside"), "mine");
        } else {
            EXPECT_EQ(readBytes(path), before) << "a file that could not be written changed";
        }
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFault, testing::ValuesIn(kBadSettings), caseName);

} // namespace

namespace {

// A valid file far larger than any the game writes (30 MB) is read in whole and written back
// on every change, seconds each: the store sets such a file aside.
const BadSettings kHugeButValid[] = {
    {"HugeButValid",
     [](const fs::path& p) { writeBytes(p, "{\"pad\": \"" + std::string(30 << 20, 'x') + "\"}"); },
     false, -1, false, true},
};
INSTANTIATE_TEST_SUITE_P(LargeFilesAreSetAside, SettingsFault, testing::ValuesIn(kHugeButValid),
                         caseName);

} // namespace
