// The stored settings: values kept across runs, types, safe saves beside other games, bad files.

#include "platform/SettingsStore.h"

#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using nlohmann::json;

// Tests the settings store from the outside: they open a store on a file in a fresh temporary
// folder, set or read values, then check the bytes on disk, the names left in the folder and the
// warnings given. Log output reaches captureWarnings, which fills the list returned here; the list
// is shared by the whole process, so SetUp empties it before a test. The suite names are aliases
// of one fixture and differ only in how results are grouped. Expected texts and file names are
// part of the checks, so rewording a warning or renaming a temporary breaks tests here.
std::vector<std::string>& warnings() {
    static std::vector<std::string> lines;
    return lines;
}

void captureWarnings(engine::Log::Priority priority, const std::string&, const std::string& text) {
    // Messages of other priorities are dropped, so a check for an empty list speaks of warnings
    // alone.
    if (priority == engine::Log::Priority::Warning) {
        warnings().push_back(text);
    }
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes can be read back
    // as soon as this returns. An existing file is truncated and rewritten in place, which means a
    // hard link to it changes too.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    // Folders are listed as well as files, and the order of iteration is unspecified, hence the
    // sort before names are compared or indexed.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool mentions(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// A fresh folder per test, removed afterwards; warnings are captured instead of printed.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates processes,
        // so suites can run side by side.
        static int count = 0;
        folder_ =
            fs::temp_directory_path() / ("coopdash-settings-test-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(++count));
        // An earlier run that had the same process id may have left a folder behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        warnings().clear();
        engine::Log::setSink(captureWarnings);
    }

    void TearDown() override {
        // The capture ends with the test, before its folder goes.
        engine::Log::setSink(nullptr);
        std::error_code ignored;
        // The overload with an error code does not throw when something cannot be removed, so
        // tidying up cannot fail a test.
        fs::remove_all(folder_, ignored);
    }

    // Only builds the path; nothing is created.
    std::string file(const std::string& name = "settings.json") const {
        return (folder_ / name).string();
    }

    fs::path folder_;
};

using SettingsStoreRoundTrip = SettingsStoreTest;
using SettingsStoreTypes = SettingsStoreTest;
using SettingsStoreWrite = SettingsStoreTest;
using SettingsStoreRecovery = SettingsStoreTest;
using SettingsStoreMemory = SettingsStoreTest;
using SettingsStoreDefaultPath = SettingsStoreTest;

TEST_F(SettingsStoreRoundTrip, ValuesSurviveReopeningTheFile) {
    const std::string path = file("new/folders/settings.json");
    {
        // This store lives in its own block and is destroyed before the file is opened again, so
        // the values below can come only from disk. Its first set also has to make the two missing
        // folders.
        auto store = SettingsStore::openFile(path);
        EXPECT_EQ(store->path(), path);
        EXPECT_FALSE(fs::exists(folder_ / "new")) << "opening must create nothing";

        store->setInt("coins", 1234);
        store->setInt("lowest", INT_MIN);
        store->setInt("highest", INT_MAX);
        store->setBool("muted", true);
        store->setBool("vibrate", false);
        store->setFloat("volume", 0.1f);
        store->setFloat("largest", FLT_MAX);
        store->setFloat("subnormal", std::numeric_limits<float>::denorm_min());
        store->setFloat("negativeZero", -0.0f);
        store->setInt("retyped", 5);
        store->setFloat("retyped", 2.5f);
    }

    auto store = SettingsStore::openFile(path);
    EXPECT_EQ(store->getInt("coins", 0), 1234);
    EXPECT_EQ(store->getInt("lowest", 0), INT_MIN);
    EXPECT_EQ(store->getInt("highest", 0), INT_MAX);
    EXPECT_TRUE(store->getBool("muted", false));
    EXPECT_FALSE(store->getBool("vibrate", true));
    EXPECT_EQ(store->getFloat("volume", 0.0f), 0.1f);
    EXPECT_EQ(store->getFloat("largest", 0.0f), FLT_MAX);
    EXPECT_EQ(store->getFloat("subnormal", 0.0f), std::numeric_limits<float>::denorm_min());
    // Negative zero equals zero in a comparison, so the sign bit is the only way to see that it
    // survived.
    EXPECT_TRUE(std::signbit(store->getFloat("negativeZero", 1.0f)));
    EXPECT_EQ(store->getInt("retyped", -1), -1) << "a set of another type replaces the value";
    EXPECT_EQ(store->getFloat("retyped", 0.0f), 2.5f);

    // The file stays readable by hand: each float in its shortest form, not its double widening.
    json written = json::parse(readFile(path));
    EXPECT_EQ(written["volume"].dump(), "0.1");
    // Widened to double this value would print as 3.4028234663852886e+38; eight digits are enough
    // to get the same float back.
    EXPECT_EQ(written["largest"].dump(), "3.4028235e+38");
    EXPECT_EQ(written["subnormal"].dump(), "1e-45");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreTypes, EachGetterAcceptsOnlyItsOwnType) {
    // Two numbers lie exactly one step outside the range of int: 2147483648 and -2147483649. The
    // last is a valid JSON number too large for a float.
    writeFile(file(), R"({"int": 7, "negative": -12, "one": 1, "bool": true, "float": 2.5,
        "whole": 100, "text": "7", "list": [1], "object": {"a": 1}, "null": null,
        "intMax": 2147483647, "aboveInt": 2147483648, "belowInt": -2147483649,
        "huge": 1e300})");
    auto store = SettingsStore::openFile(file());
    ASSERT_TRUE(warnings().empty());

    enum class Kind { Int, Bool, Float };
    struct Case {
        const char* key;
        Kind kind;
        // A double holds every int and float exactly, so one column type serves all three getters
        // without rounding.
        double defaultValue;
        double expected;
    };
    // Defaults are mostly chosen to differ from what a loose conversion would return. True read as
    // int must give -1, not 1, and 1 read as bool must give false. Whole numbers do count as
    // floats: 2147483648 is a power of two, so the float holds it exactly.
    const Case cases[] = {
        {"int", Kind::Int, -1, 7},          {"negative", Kind::Int, -1, -12},
        {"whole", Kind::Int, -1, 100},      {"intMax", Kind::Int, -1, INT_MAX},
        {"float", Kind::Int, -1, -1},       {"aboveInt", Kind::Int, -1, -1},
        {"belowInt", Kind::Int, -1, -1},    {"bool", Kind::Int, -1, -1},
        {"text", Kind::Int, -1, -1},        {"list", Kind::Int, -1, -1},
        {"null", Kind::Int, -1, -1},        {"absent", Kind::Int, -1, -1},

        {"bool", Kind::Bool, 0, 1},         {"one", Kind::Bool, 0, 0},
        {"text", Kind::Bool, 0, 0},         {"object", Kind::Bool, 1, 1},
        {"absent", Kind::Bool, 1, 1},

        {"float", Kind::Float, -1, 2.5},    {"whole", Kind::Float, -1, 100},
        {"negative", Kind::Float, -1, -12}, {"aboveInt", Kind::Float, -1, 2147483648.0},
        {"huge", Kind::Float, -1, -1},      {"bool", Kind::Float, -1, -1},
        {"text", Kind::Float, -1, -1},      {"null", Kind::Float, -1, -1},
        {"absent", Kind::Float, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " read as " +
                     (c.kind == Kind::Int    ? "int"
                      : c.kind == Kind::Bool ? "bool"
                                             : "float"));
        double got = 0;
        switch (c.kind) {
        case Kind::Int:
            got = store->getInt(c.key, static_cast<int>(c.defaultValue));
            break;
        case Kind::Bool:
            got = store->getBool(c.key, c.defaultValue != 0) ? 1 : 0;
            break;
        case Kind::Float:
            got = store->getFloat(c.key, static_cast<float>(c.defaultValue));
            break;
        }
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_TRUE(store->has("text")) << "values no getter accepts are still stored";
    EXPECT_FALSE(store->has("absent"));
}

TEST_F(SettingsStoreTypes, ValuesDumpKeepsIntsBoolsAndFloatsApart) {
    auto store = SettingsStore::inMemory();
    store->setFloat("fps", 60.0f);
    store->setInt("lives", 3);
    store->setBool("muted", true);
    store->setFloat("volume", 0.1f);
    // The float 60 keeps its ".0", which is what tells it from an int when the text is read again.
    // Keys come out in alphabetical order.
    EXPECT_EQ(store->values().dump(), R"({"fps":60.0,"lives":3,"muted":true,"volume":0.1})");
}

TEST_F(SettingsStoreTypes, RefusesWhatJsonCannotHold) {
    auto store = SettingsStore::openFile(file());
    store->setInt("lives", 3);
    store->setFloat("nan", std::nanf(""));
    store->setFloat("infinite", INFINITY);
    // These bytes are not valid UTF-8, so this time the key is refused and not the value.
    store->setInt("\xff\xfe", 1);

    // Refusals are reported one by one, unlike failed saves, which warn once.
    EXPECT_EQ(warnings().size(), 3u);
    EXPECT_FALSE(store->has("nan"));
    EXPECT_FALSE(store->has("infinite"));
    EXPECT_FALSE(store->has("\xff\xfe"));
    // The refused sets leave neither a null nor an empty entry in the file.
    EXPECT_EQ(json::parse(readFile(file())), (json{{"lives", 3}}));
}

TEST_F(SettingsStoreWrite, ReplacesTheFileByRenameAndLeavesNoTemporary) {
    const std::string padding(4000, 'x');
    const std::string old = R"({"keep": 1, "padding": ")" + padding + "\"}\n";
    writeFile(file(), old);
    // A second name for the old file: writing in place would change what it shows.
    fs::create_hard_link(file(), folder_ / "old-file");

    auto store = SettingsStore::openFile(file());
    // Two saves in a row, so the replacement also has to work on a file the store itself has
    // written.
    store->setInt("lives", 3);
    store->setInt("lives", 2);

    EXPECT_EQ(readFile(folder_ / "old-file"), old);
    EXPECT_EQ(json::parse(readFile(file())),
              (json{{"keep", 1}, {"padding", padding}, {"lives", 2}}));
    // The lock file stays after a save; a leftover temporary would appear as a fourth name.
    EXPECT_EQ(entries(folder_),
              (std::vector<std::string>{"old-file", "settings.json", "settings.json.lock"}));
}

TEST_F(SettingsStoreWrite, ASaveChangesOnlyTheKeysItsStoreSet) {
    writeFile(file(), R"({"shared": 1, "edited": 1})");
    // Both stores open before either saves, so neither has seen the other's key when it writes.
    auto first = SettingsStore::openFile(file());
    auto second = SettingsStore::openFile(file());
    first->setInt("first", 1);
    second->setInt("second", 2);
    json edited = json::parse(readFile(file()));
    edited["edited"] = 5; // by hand, meanwhile
    writeFile(file(), edited.dump());
    // The store still remembers "edited" as 1 from its opening. Writing its whole memory back
    // would undo the 5, so the save must start from the file as it is now and put just the newly
    // set key on top.
    first->setInt("shared", 7);
    EXPECT_EQ(json::parse(readFile(file())),
              (json{{"shared", 7}, {"edited", 5}, {"first", 1}, {"second", 2}}));
    EXPECT_EQ(first->getInt("second", 0), 2) << "a save reads what others saved";
    second->setInt("second", 3);
    EXPECT_EQ(json::parse(readFile(file()))["shared"], 7)
        << "a key set and saved before is not written again";
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreWrite, TwoGamesSettingTheSameKeyInTurnKeepTheLaterValue) {
    // Each game's next save, of another key, must not bring back the value it saved before.
    auto first = SettingsStore::openFile(file());
    auto second = SettingsStore::openFile(file());
    first->setInt("levelSelect", 3);
    second->setInt("levelSelect", 5);
    // The first store last set levelSelect to 3, and the file now says 5. This save carries
    // "other" alone, so the 5 has to stay and also replace the 3 in the first store's memory.
    first->setInt("other", 1);
    EXPECT_EQ(json::parse(readFile(file()))["levelSelect"], 5);
    EXPECT_EQ(first->getInt("levelSelect", 0), 5) << "the save read the other game's value";
    // The same key set once more wins again: the later set counts, whichever store makes it.
    first->setInt("levelSelect", 7);
    second->setBool("soundOn", false);
    EXPECT_EQ(json::parse(readFile(file())),
              (json{{"levelSelect", 7}, {"other", 1}, {"soundOn", false}}));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsStoreWrite, TwoProcessesSavingAtOnceKeepEveryKeyOfBoth) {
    // Each process saves its own keys in turn, thousands of times; the file stays small.
    constexpr int kSaves = 2000;
    // Few keys mean that both processes rewrite the same small file constantly, which gives lost
    // updates many chances to show.
    constexpr int kKeys = 10;
    std::vector<pid_t> writers;
    for (const char* prefix : {"a", "b"}) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // Opened after the fork, so the two processes share no file descriptor. A flock taken
            // through an inherited descriptor would belong to both and keep neither out.
            auto store = SettingsStore::openFile(file());
            for (int i = 0; i < kSaves; ++i) {
                store->setInt(prefix + std::to_string(i % kKeys), i);
            }
            // 2: the only warning said a save went without the lock, which a machine whose
            // disk stalls for the whole wait (2 s of the clock) may cause.
            bool lockOnly = warnings().size() == 1 && mentions(warnings()[0], "without its lock");
            ::_exit(warnings().empty() ? 0 : lockOnly ? 2 : 1);
        }
        // A negative result means that the fork failed; the child never gets here, since it leaves
        // through _exit.
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    bool withoutLock = false;
    for (pid_t pid : writers) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        // False when a signal ended the child, in which case there is no exit status to read.
        ASSERT_TRUE(WIFEXITED(status)) << "a writer died";
        EXPECT_NE(WEXITSTATUS(status), 1) << "a writer warned";
        // One writer that had to save without the lock is enough to weaken the guarantee for both.
        withoutLock = withoutLock || WEXITSTATUS(status) == 2;
    }
    json expected = json::object();
    for (int key = 0; key < kKeys; ++key) {
        for (const char* prefix : {"a", "b"}) {
            // Key 0 was last set at i = 1990 and key 9 at i = 1999: 2000 - 10 + key.
            expected[prefix + std::to_string(key)] = kSaves - kKeys + key; // its last save
        }
    }
    const json saved = json::parse(readFile(file()));
    if (withoutLock) {
        // Every key of both is there; a save without the lock may have put back an older value.
        for (const auto& [key, value] : expected.items()) {
            EXPECT_TRUE(saved.contains(key)) << key;
        }
    } else {
        EXPECT_EQ(saved, expected);
    }
}

TEST_F(SettingsStoreWrite, ALockThatCannotBeHadIsWaitedForBrieflyThenSaidOnce) {
    // Held by another open file, as another process would hold it.
    int held = ::open(file("settings.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto store = SettingsStore::openFile(file());
    // This save waits for the lock, gives up, writes without it and leaves the one warning
    // expected below. The lock is released before the next save.
    store->setInt("lives", 3);
    ::close(held);
    store->setInt("level", 2);
    EXPECT_EQ(json::parse(readFile(file())), (json{{"lives", 3}, {"level", 2}}))
        << "saved all the same";
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(mentions(warnings()[0], "without its lock (another process held")) << warnings()[0];

    // A lock file that cannot be opened at all: said once, and saving goes on.
    fs::remove(file("settings.json.lock"));
    fs::create_directories(file("settings.json.lock"));
    warnings().clear();
    // A new store on the same path, after the list was emptied: its two saves together must
    // produce a single warning.
    auto other = SettingsStore::openFile(file());
    other->setInt("lives", 1);
    other->setInt("lives", 0);
    EXPECT_EQ(json::parse(readFile(file()))["lives"], 0);
    ASSERT_EQ(warnings().size(), 1u);
    // Opening a folder for writing fails with this error, and the warning has to pass the system's
    // reason on.
    EXPECT_TRUE(mentions(warnings()[0], std::strerror(EISDIR))) << warnings()[0];
}

TEST_F(SettingsStoreWrite, AStuckLockHolderCostsOneWaitOnTheClockNotOnePerSave) {
    int held = ::open(file("settings.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto store = SettingsStore::openFile(file());
    using Clock = std::chrono::steady_clock;
    // A steady clock cannot be set back or forward during the test, so the measured wait is real
    // elapsed time.
    const auto start = Clock::now();
    store->setInt("lives", 3);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(2000)) << "the wait is two seconds of the clock";
    // Were each save to wait again, these five would take ten seconds at least.
    for (int level = 1; level <= 5; ++level) {
        store->setInt("level", level);
    }
    // Counted from the end of the first wait, with the lock still held. Five seconds leave room
    // for a slow disk yet stay well below the ten that repeated waits would need.
    EXPECT_LT(Clock::now() - start - waited, std::chrono::seconds(5));
    EXPECT_EQ(json::parse(readFile(file())), (json{{"lives", 3}, {"level", 5}}));
    ASSERT_EQ(warnings().size(), 1u) << "one warning for the session";
    EXPECT_TRUE(mentions(warnings()[0], "without its lock (another process held")) << warnings()[0];
    ::close(held);
}

TEST_F(SettingsStoreWrite, AFolderRenamedUnderTheStoreKeepsItsSaves) {
    fs::create_directories(folder_ / "data");
    auto store = SettingsStore::openFile((folder_ / "data" / "settings.json").string());
    store->setInt("lives", 3);
    fs::rename(folder_ / "data", folder_ / "moved");
    fs::create_directories(folder_ / "elsewhere");
    // The old path now leads to another folder. A store that looked its path up again for each
    // save would write there.
    fs::create_directory_symlink(folder_ / "elsewhere", folder_ / "data");
    store->setInt("level", 2);
    EXPECT_EQ(json::parse(readFile(folder_ / "moved" / "settings.json")),
              (json{{"lives", 3}, {"level", 2}}))
        << "the folder opened at the start";
    EXPECT_TRUE(fs::is_empty(folder_ / "elsewhere")) << "no save, lock or temporary file there";
}

TEST_F(SettingsStoreRecovery, AFileBrokenUnderARunningGameIsKeptAsideAtTheNextSave) {
    writeFile(file(), R"({"levelSelect": 4, "theirs": true})");
    auto store = SettingsStore::openFile(file());
    // Saved before the file breaks, so "lives" is no longer a pending change when the next save
    // comes.
    store->setInt("lives", 3);
    writeFile(file(), R"({"levelSelect": 4, "theirs": tr)"); // another program, cut short
    store->setInt("level", 2);
    // The broken text offers nothing to merge with, so the save writes everything in memory: the
    // two values read at opening and the two set since.
    EXPECT_EQ(json::parse(readFile(file())),
              (json{{"levelSelect", 4}, {"theirs", true}, {"lives", 3}, {"level", 2}}))
        << "what this game holds";
    std::vector<std::string> names = entries(folder_);
    ASSERT_EQ(names.size(), 3u) << testing::PrintToString(names);
    // Sorted, the names are the settings file, the copy with "corrupt" and the lock file, so the
    // copy is at index 1.
    EXPECT_TRUE(names[1].starts_with("settings.json.corrupt-")) << names[1];
    EXPECT_EQ(readFile(folder_ / names[1]), R"({"levelSelect": 4, "theirs": tr)");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(mentions(warnings()[0], "is not valid JSON now; moved it to")) << warnings()[0];
}

TEST_F(SettingsStoreWrite, APlantedTemporaryIsNeverWrittenThrough) {
    writeFile(file("victim"), "not the store's");
    auto store = SettingsStore::openFile(file());
    // The names the next saves of this process would take, planted as second names of a file.
    for (int n = 0; n < 50; ++n) {
        // A name that already exists is skipped without an exception.
        std::error_code taken;
        fs::create_hard_link(
            file("victim"),
            file("settings.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)),
            taken);
    }
    // Opening one of the planted names and writing to it would change the victim, because a hard
    // link is the same file. The save has to end up with a file of its own.
    store->setInt("lives", 3);
    EXPECT_EQ(readFile(file("victim")), "not the store's");
    EXPECT_EQ(json::parse(readFile(file())), (json{{"lives", 3}}));
}

TEST_F(SettingsStoreWrite, UnwritableFolderWarnsOnceAndKeepsValues) {
    // A regular file where a folder should be stops root too, unlike folder permissions.
    writeFile(folder_ / "blocker", "not a folder");
    const std::string path = (folder_ / "blocker" / "settings.json").string();

    auto store = SettingsStore::openFile(path);
    EXPECT_TRUE(warnings().empty()) << "a file that cannot exist yet is simply empty";
    // All three sets fail to reach the disk, and only the first may say so. The values must stay
    // readable from memory.
    store->setInt("lives", 3);
    store->setBool("muted", true);
    store->setFloat("volume", 0.5f);

    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(mentions(warnings()[0], path)) << warnings()[0];
    EXPECT_TRUE(mentions(warnings()[0], std::strerror(ENOTDIR))) << warnings()[0];
    EXPECT_EQ(store->getInt("lives", 0), 3);
    EXPECT_TRUE(store->getBool("muted", false));
    EXPECT_EQ(store->getFloat("volume", 0.0f), 0.5f);

    // Once the folder can be made, the next set saves everything kept so far.
    fs::remove(folder_ / "blocker");
    // The store has to remember which keys never reached the file: this save creates the folder
    // and writes lives, muted and volume along with level.
    store->setInt("level", 2);
    EXPECT_EQ(json::parse(readFile(path)),
              (json{{"level", 2}, {"lives", 3}, {"muted", true}, {"volume", 0.5}}));
    EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(SettingsStoreWrite, TheSavedHandlerHearsOfEachWriteThatReachedTheFile) {
    writeFile(folder_ / "blocker", "not a folder");
    auto store = SettingsStore::openFile(file());
    auto blocked = SettingsStore::openFile((folder_ / "blocker" / "settings.json").string());
    auto memory = SettingsStore::inMemory();
    std::vector<std::string> saved;
    // Reading the file inside the handler records its content at the moment of the call, so a
    // handler called before the rename would be caught.
    store->setSavedHandler([&] { saved.push_back(readFile(file())); });
    blocked->setSavedHandler([&] { saved.push_back("blocked"); });
    memory->setSavedHandler([&] { saved.push_back("memory"); });

    store->setInt("lives", 3);
    store->setFloat("speed", std::nanf("")); // refused: nothing is written
    store->setBool("muted", true);
    blocked->setInt("lives", 3);
    memory->setInt("lives", 3);

    // Two entries for lives and muted. The refused float, the blocked file and the store in memory
    // must add none.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(json::parse(saved[0]), (json{{"lives", 3}})) << "the file is complete when told";
    EXPECT_EQ(json::parse(saved[1]), (json{{"lives", 3}, {"muted", true}}));
}

TEST_F(SettingsStoreWrite, WritesOneKeyALineWithEachValueCompact) {
    // 500 arrays nested 62 deep: 64 levels with the file's object and "x", as deep as is read.
    const std::string nested = std::string(62, '[') + std::string(62, ']');
    std::string list = nested;
    // Starts at 1 because the list already holds the first array, which makes 500 in all.
    for (int i = 1; i < 500; ++i) {
        list += "," + nested;
    }
    const std::string old = R"({"x":[)" + list + "]}";
    writeFile(file(), old);
    auto store = SettingsStore::openFile(file());
    // The streamed text is evaluated only when the check fails, so an empty list is never indexed.
    ASSERT_TRUE(warnings().empty()) << warnings()[0];
    store->setInt("lives", 2);

    const std::string saved = readFile(file());
    // Top-level keys get a line each with four spaces in front, while the long value stays on one
    // line. "lives" comes before "x" because keys are sorted, and the file ends in a newline.
    EXPECT_EQ(saved, "{\n    \"lives\": 2,\n    \"x\": [" + list + "]\n}\n")
        << "an indented dump would write " << json::parse(old).dump(4).size() << " bytes";
    // What the store writes must pass its own depth limit when it is read back.
    EXPECT_EQ(SettingsStore::openFile(file())->values(), json::parse(saved));
}

TEST_F(SettingsStoreWrite, RemovesTheTemporariesOfInterruptedSavesOnly) {
    // A process that has ended: its unfinished temporary can never be renamed.
    pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The child has been waited for, so its id no longer names a process, not even a zombie.
    const std::string dead = std::to_string(ended);
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid()); // running: may be mid-save
    writeFile(file(), R"({"lives": 3})");
    // Just two of these may go: the ended process's "-1" and this process's own "-12". The others
    // stay because their process is running, the number is missing or not a number, or the name
    // belongs to something else.
    for (const std::string& name : std::vector<std::string>{
             "settings.json.tmp-" + dead + "-1", "settings.json.tmp-" + self + "-12",
             "settings.json.tmp-" + parent + "-3", "settings.json.tmp-" + dead + "-x",
             "settings.json.tmp-" + dead, "other.json.tmp-" + dead + "-1",
             "settings.json.corrupt-20240101-000000"}) {
        writeFile(folder_ / name, "{}");
    }
    // The name fits the pattern of a dead process, but a folder is not an unfinished save and must
    // stay.
    fs::create_directories(folder_ / ("settings.json.tmp-" + dead + "-2"));

    auto store = SettingsStore::openFile(file());
    EXPECT_EQ(store->getInt("lives", 0), 3);
    std::vector<std::string> kept{
        "other.json.tmp-" + dead + "-1",         "settings.json",
        "settings.json.corrupt-20240101-000000", "settings.json.tmp-" + dead,
        "settings.json.tmp-" + dead + "-2",      "settings.json.tmp-" + dead + "-x",
        "settings.json.tmp-" + parent + "-3"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(folder_), kept);
    EXPECT_TRUE(warnings().empty());
}

struct CorruptCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // A std::string and not a C string, because the content may include zero bytes.
    std::string bytes;
    const char* problem; // expected in the warning
};

// Combines the temporary folder and captured warnings with a parameter, so every kind of broken
// file gets a folder to itself.
class SettingsStoreCorruptFile : public SettingsStoreTest,
                                 public testing::WithParamInterface<CorruptCase> {};

TEST_P(SettingsStoreCorruptFile, IsMovedAsideIntactAndDefaultsAreUsed) {
    const std::string bytes = GetParam().bytes;
    writeFile(file(), bytes);

    auto store = SettingsStore::openFile(file());
    EXPECT_EQ(store->values(), json::object());
    EXPECT_EQ(store->getInt("lives", 5), 5);

    const std::vector<std::string> names = entries(folder_);
    // One name means the broken file was moved, not copied, and that opening alone creates no lock
    // file.
    ASSERT_EQ(names.size(), 1u);
    const std::string aside = names[0];
    EXPECT_TRUE(aside.starts_with("settings.json.corrupt-")) << aside;
    EXPECT_EQ(readFile(folder_ / aside), bytes);
    ASSERT_EQ(warnings().size(), 1u);
    // The warning must name both the settings file and the copy, so that a player can find the old
    // content.
    EXPECT_TRUE(mentions(warnings()[0], file())) << warnings()[0];
    EXPECT_TRUE(mentions(warnings()[0], (folder_ / aside).string())) << warnings()[0];
    EXPECT_TRUE(mentions(warnings()[0], GetParam().problem)) << warnings()[0];

    // Saving starts a new file under the usual name; the copy keeps its bytes and no further
    // warning appears.
    store->setInt("lives", 2);
    EXPECT_EQ(json::parse(readFile(file())), (json{{"lives", 2}}));
    EXPECT_EQ(readFile(folder_ / aside), bytes);
    EXPECT_EQ(warnings().size(), 1u);
}

// The first case gives its length, 10, because a C string would end at the leading zero byte. In
// the bad UTF-8 case a two-byte sequence lacks its second half. JustTooDeep is 64 arrays inside
// the object, 65 levels and so one too many. FarTooDeep would exhaust the stack of a parser that
// recursed without a limit. Valid JSON that is not an object is reported by its type.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsStoreCorruptFile,
    testing::Values(
        CorruptCase{"Garbage", std::string("\x00\xff\x13garbage", 10), "not valid JSON"},
        CorruptCase{"Truncated", R"({"lives": 3, "muted": tr)", "not valid JSON"},
        CorruptCase{"Empty", "", "not valid JSON"},
        CorruptCase{"BadUtf8", "{\"name\": \"\xc3\x28\"}", "not valid JSON"},
        CorruptCase{"ArrayTopLevel", "[1, 2, 3]\n", "array"},
        CorruptCase{"JustTooDeep", R"({"x": )" + std::string(64, '[') + std::string(64, ']') + "}",
                    "nested deeper than 64 levels"},
        CorruptCase{"FarTooDeep",
                    R"({"x": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                    "nested deeper than 64 levels"},
        CorruptCase{"NumberTopLevel", "42", "number"}),
    [](const testing::TestParamInfo<CorruptCase>& test) { return test.param.name; });

TEST_F(SettingsStoreRecovery, EarlierCorruptCopiesAreNeverOverwritten) {
    // Two broken files in a row, usually within one second, so the second needs a new name.
    writeFile(file(), "first broken");
    // The returned store is dropped at once; opening the file is enough to have it moved aside.
    SettingsStore::openFile(file());
    writeFile(file(), "second broken");
    SettingsStore::openFile(file());

    std::vector<std::string> kept;
    for (const std::string& name : entries(folder_)) {
        // Contents are compared and not names, since the names depend on when the test runs.
        kept.push_back(readFile(folder_ / name));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first broken", "second broken"}));
    EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(SettingsStoreRecovery, AFileThatCannotBeMovedAsideSaysWhy) {
    // Room for the file's own name, none for the longer one beside it.
    const std::string path = file(std::string(240, 's'));
    writeFile(path, "broken");
    auto store = SettingsStore::openFile(path);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(mentions(warnings()[0], "could not be moved aside (File name too long)"))
        << warnings()[0];
    // When the move fails, the broken content must stay where it is and not be lost.
    EXPECT_EQ(readFile(path), "broken");
}

TEST_F(SettingsStoreRecovery, PathNamingAFolderIsLeftAlone) {
    fs::create_directories(file());
    // A file inside shows that the folder was neither emptied nor replaced.
    writeFile(folder_ / "settings.json" / "inside", "mine");

    auto store = SettingsStore::openFile(file());
    store->setInt("lives", 3);
    // A second failing save, to see that the warning is not repeated and that memory still follows
    // the latest set.
    store->setInt("lives", 4);

    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(mentions(warnings()[0], file())) << warnings()[0];
    EXPECT_EQ(store->getInt("lives", 0), 4);
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(readFile(folder_ / "settings.json" / "inside"), "mine");
    // No lock, temporary or copy is left beside the folder.
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"settings.json"}));
}

TEST_F(SettingsStoreMemory, WritesNothing) {
    const fs::path previous = fs::current_path();
    // A store that wrote to a relative path by mistake would now leave its file in the test's
    // folder, where the check for an empty folder finds it.
    fs::current_path(folder_);
    auto store = SettingsStore::inMemory();
    store->setInt("lives", 3);
    store->setBool("muted", true);
    store->setFloat("volume", 0.5f);
    // Restored before TearDown removes the folder, so later tests do not run in a deleted
    // directory.
    fs::current_path(previous);

    EXPECT_TRUE(store->path().empty());
    EXPECT_EQ(store->getInt("lives", 0), 3);
    EXPECT_TRUE(store->getBool("muted", false));
    EXPECT_EQ(store->getFloat("volume", 0.0f), 0.5f);
    EXPECT_TRUE(entries(folder_).empty());
    EXPECT_TRUE(warnings().empty());
}

// Sets (or with nullopt unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // The name is kept as a pointer and not copied, so it must outlive the object; string literals
    // do.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string before the change, because the memory behind getenv's result
            // may be altered by setenv.
            old_ = old;
        }
        apply(value);
    }
    // A variable that was not set before is unset again, not left empty.
    ~ScopedEnv() { apply(old_); }
    // A copy would restore the old value a second time, possibly after someone else had changed
    // it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // An empty string sets the variable to nothing, while no value removes it; the two are
    // different states for getenv.
    void apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(SettingsStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    const std::string fromHome = "/home/ann/.local/share/coopdash/settings.json";
    struct Case {
        // No value stands for an unset variable and "" for one set to nothing. Both must be
        // treated as missing.
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
        bool warns;
    };
    // An absolute XDG_DATA_HOME wins, and its trailing slash must not be doubled. Empty or
    // relative values fall through to HOME. With neither, the file goes into the working
    // directory, and that is the only outcome that warns.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/coopdash/settings.json", false},
        {"/data/", "/home/ann", "/data/coopdash/settings.json", false},
        {std::nullopt, "/home/ann", fromHome, false},
        {"", "/home/ann", fromHome, false},
        {"relative/data", "/home/ann", fromHome, false},
        {std::nullopt, std::nullopt, "./coopdash-settings.json", true},
        {"", "", "./coopdash-settings.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") +
                     " HOME=" + c.home.value_or("(unset)"));
        // Both variables are put back at the end of each round, in reverse order, so no case
        // inherits the previous one's environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // Emptied for every case, so the count below belongs to this one call.
        warnings().clear();
        EXPECT_EQ(SettingsStore::defaultPath(), c.expected);
        EXPECT_EQ(warnings().size(), c.warns ? 1u : 0u);
    }
}

} // namespace
