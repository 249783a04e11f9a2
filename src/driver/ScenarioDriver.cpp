// The scenario driver's command table and its run of a script over the application.

#include "driver/ScenarioDriver.h"

#include "app/GameApplication.h"
#include "driver/RecordingFormat.h"
#include "driver/ScriptWords.h"
#include "driver/ScriptedArrival.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/StateReport.h"
#include "platform/backends/HeadlessBackend.h"
#include "platform/physics/PhysicsBody.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace coopdash {

using engine::Engine;

namespace {

// When a command may come: before the launch, as the launch itself, or after it. execute judges
// this by whether backend_ exists.
enum class Phase { Setup, Launch, Play };

// The largest device screen a script may ask for, each way, in pixels.
constexpr double kMaxScreenSide = 4096;

// The argument parsers of the commands below.
constexpr ArgumentParser kNothing{0, 0, Reader::None};
constexpr ArgumentParser kPath{1, 1, Reader::Word};
constexpr ArgumentParser kShot{1, 2, Reader::Shot};
constexpr ArgumentParser kPair{2, 2, Reader::Numbers};
constexpr ArgumentParser kAxes{1, 3, Reader::Numbers};
constexpr ArgumentParser kFrames{1, 1, Reader::Frames};
constexpr ArgumentParser kSeconds{1, 1, Reader::Seconds};
constexpr ArgumentParser kKey{0, 1, Reader::Key};
constexpr ArgumentParser kPad{1, 1, Reader::Pad};
constexpr ArgumentParser kStored{3, 3, Reader::Stored};
constexpr ArgumentParser kNodeAndPair{3, 3, Reader::NodeAndPair};
constexpr ArgumentParser kClockSeconds{1, 1, Reader::Whole, "a whole number of seconds"};
constexpr ArgumentParser kWholeNumber{1, 1, Reader::Whole, "a whole number"};
// A browser build's late files come in a few parts (the menus', the levels').
constexpr int kMaxLateParts = 16;

// Puts "{}" in a settings file where nothing is yet (in folder, when one is given, else at
// name as given); a name that already holds something (a file, a folder, a link, even one to
// itself) is left to the store. Empty, or why it failed.
std::string createSettingsFile(int folder, const std::string& name) {
    // O_EXCL makes the check and the creation one step: either this call made the file, or the
    // name was taken and errno is EEXIST, which counts as success here.
    int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno == EEXIST ? "" : std::strerror(errno);
    }
    static constexpr char kEmpty[] = "{}\n";
    // Leaves out the literal's terminating null, so three bytes are written.
    const auto size = static_cast<ssize_t>(sizeof kEmpty - 1);
    bool written = ::write(fd, kEmpty, size) == size;
    // Saved before close, which may change errno.
    int error = written ? 0 : errno;
    // A failed write may show up only at close; an earlier error keeps its place.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlinkat(folder, name.c_str(), 0); // ours alone: O_EXCL made it
        return std::strerror(error);
    }
    return "";
}

// Status 2 marks a request the script should not have made; status 1, used elsewhere, marks a
// failure of the system. run words its message by this number.
ScriptFailure notAPicture(std::string_view path, const std::string& why) {
    return ScriptFailure{2, quoted(path) + " " + why + "; a screenshot does not replace it"};
}

// Whether the screenshot may go where file names: nothing is there, or a PNG that is a regular
// file with one name (checked as opened). Nothing is written here: see writeScreenshot.
ScriptOutcome checkScreenshotPlace(const ScriptFile& file) {
    const int folder = file.folder.fd();
    const char* name = file.name.c_str();
    struct stat info {};
    // Looks at the name itself, not at what a link points to. A missing file is the plain case:
    // the default ScriptOutcome holds no failure.
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? ScriptOutcome()
                               : ScriptFailure{1, "cannot write the screenshot " + file.shown +
                                                      " (" + std::strerror(errno) + ")"};
    }
    // Not opened at all unless a regular file: opening a device or a FIFO may do something.
    if (!S_ISREG(info.st_mode)) {
        return notAPicture(file.shown, S_ISLNK(info.st_mode) ? "is a link"
                                                             : "holds something other than a "
                                                               "PNG picture");
    }
    // The name may have changed since the check above, so the open refuses a link again and
    // O_NONBLOCK keeps a FIFO put there meanwhile from blocking. The fstat below then judges the
    // file really opened.
    int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ELOOP ? notAPicture(file.shown, "is a link")
                              : ScriptFailure{1, "cannot write the screenshot " + file.shown +
                                                     " (" + std::strerror(errno) + ")"};
    }
    // The eight bytes every PNG file starts with; the array below leaves out the literal's null.
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    char start[sizeof kSignature - 1] = {};
    ScriptOutcome refused;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        refused = notAPicture(file.shown, "holds something other than a PNG picture");
    } else if (info.st_nlink != 1) {
        refused = notAPicture(file.shown, "has " + std::to_string(info.st_nlink) +
                                              " names (a hard link shares it with a file "
                                              "elsewhere)");
    } else if (::pread(fd, start, sizeof start, 0) != static_cast<ssize_t>(sizeof start) ||
               std::memcmp(start, kSignature, sizeof start) != 0) {
        // A file shorter than the signature gives a short read, so an empty file is refused too.
        refused = notAPicture(file.shown, "holds something other than a PNG picture");
    }
    ::close(fd);
    return refused;
}

// Writes bytes as a new file in the screenshot's folder and renames it over the name: whatever
// has been put under the name since the check (a link, a second name of a file elsewhere) is
// replaced, never written through. Empty, or why it failed.
std::string writeScreenshot(const ScriptFile& file, const std::vector<std::uint8_t>& bytes) {
    // The temporary file is made in the same folder as the final name, so that the rename stays
    // within one file system and swaps the picture in a single step.
    const int folder = file.folder.fd();
    // A name no script can give (it starts with a dot), made new.
    static unsigned writes = 0;
    std::string temporary;
    int fd = -1;
    // A name already taken moves on to the next number, up to 100 tries; another error ends the
    // search at once. As writes is static, numbers go on from one screenshot to the next: "a.png"
    // in process 41 gives ".a.png.tmp-41-1", then "-2".
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary =
            "." + file.name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
        fd = ::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return std::strerror(errno);
    }
    std::string why;
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    // One write may take only part of the bytes: if 600 of 1000 go out, next moves on by 600 and
    // left becomes 400. A write interrupted by a signal is simply tried again.
    while (left > 0 && why.empty()) {
        ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that returns 0 sets no errno, so EIO stands for it.
            why = std::strerror(written < 0 ? errno : EIO);
            break;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    // Closed after a failed write as well, but the first reason is the one reported.
    if (::close(fd) != 0 && why.empty()) {
        why = std::strerror(errno);
    }
    // Reached with an empty why only when all bytes are out and the file is closed, so an earlier
    // picture under this name stays whole until its replacement is complete.
    if (why.empty() && ::renameat(folder, temporary.c_str(), folder, file.name.c_str()) != 0) {
        why = std::strerror(errno);
    }
    // Also covers a failed rename; after a successful one the temporary name no longer exists.
    if (!why.empty()) {
        ::unlinkat(folder, temporary.c_str(), 0);
    }
    return why;
}

} // namespace

// One command a script may give: a new command is one more row of commands().
struct ScenarioDriver::Command {
    // A view of the literal in the table, which lives as long as the program.
    std::string_view name;
    Phase phase;
    ArgumentParser arguments;
    // Called by execute after the phase and the arguments have been checked, so a Play command may
    // use backend_ without testing it.
    std::function<ScriptOutcome(ScenarioDriver&, const ScriptArguments&)> run;
};

// The table is built at the first call and shared by all drivers after that. This is why each row
// gets its driver as an argument and captures none.
const std::vector<ScenarioDriver::Command>& ScenarioDriver::commands() {
    using D = ScenarioDriver;
    using A = ScriptArguments;
    using Outcome = ScriptOutcome;
    using Failure = ScriptFailure;
    using Device = engine::HeadlessBackend;
    // Commands that hand their input to the device, which takes it as it stands.
    auto toDevice = [](void (Device::*deliver)()) {
        // The member pointer is captured by copy: the table outlives the helper call that received
        // it.
        return [deliver](D& d, const A&) -> Outcome {
            (d.backend_.get()->*deliver)();
            return {};
        };
    };
    auto touch = [](void (Device::*deliver)(engine::Vec2)) {
        return [deliver](D& d, const A& a) -> Outcome {
            (d.backend_.get()->*deliver)(a.pair());
            return {};
        };
    };
    // Serves both frames and wait. The argument reader has to leave a number of frames in whole,
    // also for wait, whose script line gives seconds.
    auto runFrames = [](D& d, const A& a) -> Outcome {
        d.backend_->runFrames(static_cast<long>(a.whole));
        return {};
    };
    static const std::vector<Command> table{
        {"screen", Phase::Setup, kPair,
         [](D& d, const A& a) -> Outcome {
             for (double side : {a.numbers[0], a.numbers[1]}) {
                 // The floor comparison refuses sizes such as 272.5. Whole numbers up to 4096 fit
                 // a float exactly, so the casts below lose nothing.
                 if (side < 1 || side > kMaxScreenSide || side != std::floor(side)) {
                     return Failure{2, "the screen is whole pixels from 1 to 4096 each way"};
                 }
             }
             d.screen_ = {static_cast<float>(a.numbers[0]), static_cast<float>(a.numbers[1])};
             return {};
         }},
        {"settings", Phase::Setup, kPath, [](D& d, const A& a) { return d.useSettings(a.word); }},
        {"clock", Phase::Setup, kClockSeconds,
         [](D& d, const A& a) -> Outcome {
             // Only noted here; launch sets the clock.
             d.clock_ = a.whole;
             return {};
         }},
        {"store", Phase::Setup, kStored,
         [](D& d, const A& a) -> Outcome {
             // No settings store is open yet, so the values wait in script order until launch
             // writes them.
             d.stored_.push_back(a.stored);
             return {};
         }},
        {"late", Phase::Setup, kWholeNumber,
         [](D& d, const A& a) -> Outcome {
             if (a.whole < 1 || a.whole > kMaxLateParts) {
                 return Failure{2, "late files come in 1 to " + std::to_string(kMaxLateParts) +
                                       " parts"};
             }
             // A count above zero is what makes launch set up the scripted arrival; without a late
             // line arrival_ stays null and arrived is refused.
             d.lateParts_ = static_cast<int>(a.whole);
             return {};
         }},
        {"launch", Phase::Launch, kNothing, [](D& d, const A&) { return d.launch(); }},
        {"frames", Phase::Play, kFrames, runFrames},
        {"wait", Phase::Play, kSeconds, runFrames},
        {"tap", Phase::Play, kPair, touch(&Device::tap)},
        {"down", Phase::Play, kPair, touch(&Device::touchDown)},
        {"move", Phase::Play, kPair, touch(&Device::touchMove)},
        {"up", Phase::Play, kPair, touch(&Device::touchUp)},
        {"tilt", Phase::Play, kAxes,
         [](D& d, const A& a) -> Outcome {
             d.backend_->tilt({a.numbers[0], a.numbers[1], a.numbers[2], 0});
             return {};
         }},
        {"key", Phase::Play, kKey,
         [](D& d, const A& a) -> Outcome {
             d.backend_->key(a.key);
             return {};
         }},
        {"pad", Phase::Play, kPad,
         [](D& d, const A& a) -> Outcome {
             d.backend_->pad(a.pad);
             return {};
         }},
        {"interrupt", Phase::Play, kNothing, toDevice(&Device::interrupt)},
        {"background", Phase::Play, kNothing, toDevice(&Device::enterBackground)},
        {"foreground", Phase::Play, kNothing, toDevice(&Device::enterForeground)},
        {"arrived", Phase::Play, kWholeNumber,
         [](D& d, const A& a) -> Outcome {
             if (d.arrival_ == nullptr) {
                 return Failure{2, "arrived without a late line before launch"};
             }
             // The number is the total of parts in, not how many more have come: after "late 3",
             // the values 0 to 3 are accepted and 4 is refused.
             if (a.whole < 0 || a.whole > d.lateParts_) {
                 return Failure{2, "arrived counts the parts in, 0 to " +
                                       std::to_string(d.lateParts_)};
             }
             d.arrival_->setPartsIn(static_cast<int>(a.whole));
             // At once, as the browser's engine sees the parts at the end of the frame before.
             Engine::instance().fileArrival().sample();
             return {};
         }},
        {"seed", Phase::Play, kWholeNumber,
         [](D&, const A& a) -> Outcome {
             // Seeds the C library's drand48 family, whose state the whole process shares. Draws
             // made before this line, during launch for example, are not affected.
             srand48(static_cast<long>(a.whole));
             return {};
         }},
        {"place", Phase::Play, kNodeAndPair,
         [](D&, const A& a) -> Outcome {
             a.node->setPosition(a.pair());
             return {};
         }},
        {"velocity", Phase::Play, kNodeAndPair,
         [](D&, const A& a) -> Outcome {
             // place works on a node without a body, but a velocity has nowhere to go there.
             if (a.node->getPhysicsBody() == nullptr) {
                 return Failure{2, quoted(a.word) + " has no physics body"};
             }
             a.node->getPhysicsBody()->setVelocity(a.pair());
             return {};
         }},
        {"dump", Phase::Play, kNothing, [](D& d, const A&) { return d.dump(); }},
        {"screenshot", Phase::Play, kShot,
         [](D& d, const A& a) { return d.screenshot(a.word, a.fast); }},
    };
    return table;
}

// The settings path is a default: a settings line in the script takes its place. The output
// folders are handed to folders_ at the start of each run.
ScenarioDriver::ScenarioDriver(std::ostream& out, std::ostream& err,
                               std::optional<std::string> settingsPath,
                               std::vector<std::string> outputFolders)
    : out_(out), err_(err), defaultSettings_(std::move(settingsPath)),
      outputFolders_(std::move(outputFolders)) {}

// The fixed clock is process-wide, so it is released here; otherwise code that runs after this
// driver would still see the script's time.
ScenarioDriver::~ScenarioDriver() {
    backend_.reset();
    engine::Clock::setFixed(std::nullopt);
}

// Returns the process status: 0 for success, 1 for a failure to read or write, 2 for a mistake in
// the script or its folders.
int ScenarioDriver::runFile(const std::string& file, std::istream& standardInput) {
    if (file == "-") {
        return run(standardInput, "-", std::nullopt);
    }
    // Checked before opening because a folder can open as a stream and fail only when read, which
    // would give a less clear message.
    struct stat info {};
    std::string problem;
    if (::stat(file.c_str(), &info) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = "it is a folder";
    }
    std::ifstream script;
    if (problem.empty()) {
        script.open(file, std::ios::binary);
    }
    if (!problem.empty() || !script) {
        err_ << "coopdash: cannot read the script " << file
             << (problem.empty() ? "" : " (" + problem + ")") << "\n";
        return 1;
    }
    // Files the script names are looked up with its own folder in mind: "runs/a.txt" passes
    // "runs". A bare "a.txt" passes an empty path, which is still a folder given, unlike the
    // nullopt for standard input.
    return run(script, file, std::filesystem::path(file).parent_path().string());
}

int ScenarioDriver::run(std::istream& script, const std::string& name) {
    return run(script, name, std::nullopt);
}

int ScenarioDriver::run(std::istream& script, const std::string& name,
                        const std::optional<std::string>& folder) {
    // The limit on screenshot bytes counts per run, not per driver.
    screenshotBytes_ = 0;
    std::string problem;
    if (!folders_.set(folder, outputFolders_, problem)) {
        err_ << "coopdash: " << problem << "\n";
        return 2;
    }
    std::string line;
    std::vector<std::string_view> words;
    // Counts blank and comment lines too, so it matches the line number an editor shows in the
    // error message.
    long long number = 0;
    bool recording = false;
    bool recordingFinished = false;
    bool lastWasDump = false;
    ScriptOutcome failure;
    // Ends at the first failure, at the end of the script, or at the cut last line of a recording.
    while (!failure) {
        LineRead read = readScriptLine(script, line);
        if (read == LineRead::End) {
            break;
        }
        // A recording cut short (the game was killed as it wrote) may end inside a line: only
        // whole lines are played. The stream is at its end only when no line end followed.
        if (recording && read == LineRead::Line && script.eof()) {
            // Cut inside the closing comment: the session's closing dump has run.
            recordingFinished =
                recordingFinished || (lastWasDump && (kRecordedState.starts_with(line) ||
                                                      line.starts_with(kRecordedState)));
            // The cut line is neither counted nor played. With a dump as the last command, a
            // remainder such as "# rec" is the start of the closing mark, so the session counts as
            // finished; a remainder such as "tap 13" does not.
            break;
        }
        ++number;
        // Only the first line can make the script a recording; the same words further down are a
        // plain comment.
        if (number == 1) {
            recording = isRecordingHeader(line);
        }
        // The whole closing line is enough by itself, whatever command came before it.
        recordingFinished = recordingFinished || (recording && line.starts_with(kRecordedState));
        if (read == LineRead::Failed) {
            failure = ScriptFailure{1, "cannot read the script"};
        } else if (read == LineRead::TooLong) {
            failure = ScriptFailure{2, "the line is longer than " + std::to_string(kMaxScriptLine) +
                                           " bytes"};
        } else {
            splitWords(line, words);
            if (!words.empty() && words[0][0] != '#') {
                failure = execute(words);
                // Changed by commands alone, so blank lines and comments between the closing dump
                // and the closing mark do no harm.
                lastWasDump = words[0] == "dump";
            }
        }
    }
    // Skipped after a failure, whose message matters more than the early end.
    if (!failure && recording && !recordingFinished) {
        failure = endUnfinishedRecording(name);
    }
    // Buffered output may fail only when flushed, so the stream is tested after this. A failure of
    // the script itself is kept over one of the output.
    out_.flush();
    if (!failure && !out_) {
        failure = ScriptFailure{1, "cannot write to standard output"};
    }
    if (!failure) {
        return 0;
    }
    // Status 2 prints as "a.txt:7: reason", the form compilers use for a mistake in a source file;
    // status 1 puts "coopdash: " in front.
    err_ << (failure->status == 2 ? "" : "coopdash: ") << name << ":" << number << ": "
         << failure->reason << "\n";
    err_.flush();
    return failure->status;
}

// Needs at least one word; run skips empty lines before calling. The phase is checked before the
// arguments, so a command in the wrong place is reported as that even if its arguments are wrong
// too.
ScriptOutcome ScenarioDriver::execute(const std::vector<std::string_view>& words) {
    const std::vector<Command>& table = commands();
    auto command = std::find_if(table.begin(), table.end(),
                                [&](const Command& c) { return c.name == words[0]; });
    if (command == table.end()) {
        return ScriptFailure{2, "unknown command " + quoted(words[0])};
    }
    if (command->phase == Phase::Setup && backend_ != nullptr) {
        return ScriptFailure{2, quoted(command->name) + " is only allowed before launch"};
    }
    if (command->phase == Phase::Play && backend_ == nullptr) {
        return ScriptFailure{2, quoted(command->name) + " is only allowed after launch"};
    }
    // A script launches once: backend_ is set by launch and stays until the driver is destroyed.
    if (command->phase == Phase::Launch && backend_ != nullptr) {
        return ScriptFailure{2, "the game is already launched"};
    }
    ScriptArguments arguments;
    // A ScriptOutcome tests true when it holds a failure.
    if (ScriptOutcome bad = readArguments(command->arguments, words, arguments)) {
        return bad;
    }
    return command->run(*this, arguments);
}

// The order matters. The settings store must be open and filled before the application launches,
// because GameApplication::launch applies the stored sound switch and player choices. The clock
// and the late files are also in place by then, so the first scene already sees them.
ScriptOutcome ScenarioDriver::launch() {
    // The store writes nothing until a value is set; the script asked for the file now.
    std::string problem;
    // The script's own settings line wins over the path given to the constructor; with neither, no
    // file is made and the store opened below lives in memory.
    if (settingsFile_) {
        problem = createSettingsFile(settingsFile_->folder.fd(), settingsFile_->name);
    } else if (defaultSettings_) {
        problem = createSettingsFile(AT_FDCWD, *defaultSettings_);
    }
    if (!problem.empty()) {
        return ScriptFailure{1, "cannot create the settings file " +
                                    (settingsFile_ ? settingsFile_->shown : *defaultSettings_) +
                                    " (" + problem + ")"};
    }
    // From here on execute treats the game as launched. The failure above returns before this,
    // with backend_ still null.
    backend_ = std::make_unique<engine::HeadlessBackend>(screen_);
    Engine& engine = Engine::instance();
    engine.setSettings(
        settingsFile_ ? engine::SettingsStore::openGameFile(
                            settingsFile_->folder.fd(), settingsFile_->name, settingsFile_->shown)
        : defaultSettings_ ? engine::SettingsStore::openFile(*defaultSettings_)
                           : engine::SettingsStore::inMemory());
    engine::SettingsStore& store = engine.settings();
    // Written over whatever the settings file already holds, in the order of the script's store
    // lines.
    for (const StoredValue& stored : stored_) {
        std::visit(
            [&](auto value) {
                using T = decltype(value);
                // Compares exact types, so a bool is stored as a bool and not as an int; what is
                // neither goes to setFloat.
                if constexpr (std::is_same_v<T, int>) {
                    store.setInt(stored.key, value);
                } else if constexpr (std::is_same_v<T, bool>) {
                    store.setBool(stored.key, value);
                } else {
                    store.setFloat(stored.key, value);
                }
            },
            stored.value);
    }
    // Without a clock line the game runs on real time.
    if (clock_) {
        engine::Clock::setFixed(static_cast<std::time_t>(*clock_));
    }
    if (lateParts_ > 0) {
        auto arrival = std::make_unique<ScriptedArrival>(lateParts_);
        // The engine takes ownership in the next line, so the plain pointer must be taken before
        // the move. arrival_ is borrowed and good only while the engine keeps this source.
        arrival_ = arrival.get();
        engine.fileArrival().setSource(std::move(arrival));
    }
    // Makes the application the first time; a later launch in the same process reuses it. It has
    // to come before shared() is used.
    nativeStart(nullptr, nullptr);
    engine::Application::shared()->launch();
    return {};
}

ScriptOutcome ScenarioDriver::dump() {
    return print(engine::StateReport::takeLine());
}

// Flushes after every state line, so a reader at the other end gets it at once and a write error
// is reported at the script line that caused it.
ScriptOutcome ScenarioDriver::print(const std::string& state) {
    out_ << state << "\n";
    out_.flush();
    if (!out_) {
        return ScriptFailure{1, "cannot write the state to standard output"};
    }
    return {};
}

// An early end is a warning, not a failure: the outcome stays good unless printing the state
// fails.
ScriptOutcome ScenarioDriver::endUnfinishedRecording(const std::string& name) {
    const long frame = backend_ != nullptr ? Engine::instance().frameCount() : 0;
    err_ << "coopdash: warning: " << name << ": the recording ends early, at frame " << frame
         << ": the session did not finish\n";
    // Cut before its launch line, the recording has no game whose state could be printed.
    if (backend_ == nullptr) {
        return {};
    }
    // In place of the dump the session would have ended with, one that says it did not.
    nlohmann::json state = engine::StateReport::take();
    state["recording"] = "unfinished";
    return print(engine::StateReport::line(state));
}

// Checks the place now, so that a bad path is reported at its own line; the file itself is created
// in launch. settingsFile_ changes only once both checks pass, and a second settings line replaces
// the first.
ScriptOutcome ScenarioDriver::useSettings(std::string_view path) {
    ScriptFile file;
    if (ScriptOutcome bad = folders_.find(path, ScriptFileKind::Settings,
                                          "cannot create the settings file", file)) {
        return bad;
    }
    std::string why;
    if (!engine::SettingsStore::isGameFile(file.folder.fd(), file.name, why)) {
        return ScriptFailure{2, quoted(path) + " is not a settings file (" + why +
                                    "); a script does not replace it"};
    }
    settingsFile_ = std::move(file);
    return {};
}

// The place is checked before the picture is made, so a refused name costs no drawing. The size
// can be checked only afterwards, but still before a byte is written.
ScriptOutcome ScenarioDriver::screenshot(std::string_view path, bool fast) {
    ScriptFile file;
    if (ScriptOutcome bad =
            folders_.find(path, ScriptFileKind::Screenshot, "cannot write the screenshot", file)) {
        return bad;
    }
    if (ScriptOutcome refused = checkScreenshotPlace(file)) {
        return refused;
    }
    std::string error;
    const std::vector<std::uint8_t>* png = backend_->screenshotPng(error, fast);
    if (png == nullptr) {
        return ScriptFailure{1, error};
    }
    // Subtracting cannot wrap below zero, since screenshotBytes_ grows only by sizes that passed
    // this test. With a limit of 100 and 70 used, a picture of 30 bytes fits and one of 31 is
    // refused.
    if (png->size() > screenshotLimit_ - screenshotBytes_) {
        const std::string limit = screenshotLimit_ == kMaxScreenshotBytes
                                      ? "256 MiB"
                                      : std::to_string(screenshotLimit_) + " bytes";
        return ScriptFailure{2, "the screenshot " + quoted(path) +
                                    " would take this script's screenshots past " + limit +
                                    " in all, the most a script writes"};
    }
    if (std::string why = writeScreenshot(file, *png); !why.empty()) {
        return ScriptFailure{1, "cannot write the screenshot " + file.shown + ": " + why};
    }
    // Counts bytes written, not bytes on disk: taking a screenshot again under the same name adds
    // its size again. A failed write adds nothing.
    screenshotBytes_ += png->size();
    return {};
}

} // namespace coopdash
