// The scenario driver's command table and its run of a script over the application.

#include "driver/ScenarioDriver.h"

#include "app/GameApplication.h"
#include "driver/RecordingFormat.h"
#include "driver/ScriptWords.h"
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
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace coopdash {

using engine::Engine;

namespace {

enum class Phase { Setup, Launch, Play };

// The argument parsers of the commands below.
constexpr ArgumentParser kNothing{0, 0, Reader::None};
constexpr ArgumentParser kPath{1, 1, Reader::Word};
constexpr ArgumentParser kPair{2, 2, Reader::Numbers};
constexpr ArgumentParser kAxes{1, 3, Reader::Numbers};
constexpr ArgumentParser kFrames{1, 1, Reader::Frames};
constexpr ArgumentParser kSeconds{1, 1, Reader::Seconds};
constexpr ArgumentParser kKey{0, 1, Reader::Key};
constexpr ArgumentParser kPad{1, 1, Reader::Pad};
constexpr ArgumentParser kStored{3, 3, Reader::Stored};
constexpr ArgumentParser kNodeAndPair{3, 3, Reader::NodeAndPair};
constexpr ArgumentParser kClockSeconds{1, 1, Reader::Whole, "a whole number of seconds"};
constexpr ArgumentParser kSeed{1, 1, Reader::Whole, "a whole number"};

// Puts "{}" in a settings file where nothing is yet; a name that already holds something (a
// file, a folder, a link, even one to itself) is left to the store. Empty, or why it failed.
std::string createSettingsFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno == EEXIST ? "" : std::strerror(errno);
    }
    static constexpr char kEmpty[] = "{}\n";
    const auto size = static_cast<ssize_t>(sizeof kEmpty - 1);
    bool written = ::write(fd, kEmpty, size) == size;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(path.c_str()); // ours alone: O_EXCL made it
        return std::strerror(error);
    }
    return "";
}

// True when nothing is at path, or a regular file that starts as every PNG does.
bool isPngOrAbsent(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    char start[sizeof kSignature - 1] = {};
    std::ifstream file(path, std::ios::binary);
    return file.read(start, sizeof start) && std::memcmp(start, kSignature, sizeof start) == 0;
}

} // namespace

// One command a script may give: a new command is one more row of commands().
struct ScenarioDriver::Command {
    std::string_view name;
    Phase phase;
    ArgumentParser arguments;
    std::function<ScriptOutcome(ScenarioDriver&, const ScriptArguments&)> run;
};

const std::vector<ScenarioDriver::Command>& ScenarioDriver::commands() {
    using D = ScenarioDriver;
    using A = ScriptArguments;
    using Outcome = ScriptOutcome;
    using Failure = ScriptFailure;
    using Device = engine::HeadlessBackend;
    // Commands that hand their input to the device, which takes it as it stands.
    auto toDevice = [](void (Device::*deliver)()) {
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
    auto runFrames = [](D& d, const A& a) -> Outcome {
        d.backend_->runFrames(static_cast<long>(a.whole));
        return {};
    };
    static const std::vector<Command> table{
        {"screen", Phase::Setup, kPair,
         [](D& d, const A& a) -> Outcome {
             for (double side : {a.numbers[0], a.numbers[1]}) {
                 if (side < 1 || side > 8192 || side != std::floor(side)) {
                     return Failure{2, "the screen is whole pixels from 1 to 8192 each way"};
                 }
             }
             d.screen_ = {static_cast<float>(a.numbers[0]), static_cast<float>(a.numbers[1])};
             return {};
         }},
        {"settings", Phase::Setup, kPath, [](D& d, const A& a) { return d.useSettings(a.word); }},
        {"clock", Phase::Setup, kClockSeconds,
         [](D& d, const A& a) -> Outcome {
             d.clock_ = a.whole;
             return {};
         }},
        {"store", Phase::Setup, kStored,
         [](D& d, const A& a) -> Outcome {
             d.stored_.push_back(a.stored);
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
        {"seed", Phase::Play, kSeed,
         [](D&, const A& a) -> Outcome {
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
             if (a.node->getPhysicsBody() == nullptr) {
                 return Failure{2, quoted(a.word) + " has no physics body"};
             }
             a.node->getPhysicsBody()->setVelocity(a.pair());
             return {};
         }},
        {"dump", Phase::Play, kNothing, [](D& d, const A&) { return d.dump(); }},
        {"screenshot", Phase::Play, kPath, [](D& d, const A& a) { return d.screenshot(a.word); }},
    };
    return table;
}

ScenarioDriver::ScenarioDriver(std::ostream& out, std::ostream& err,
                               std::optional<std::string> settingsPath,
                               std::vector<std::string> outputFolders)
    : out_(out), err_(err), defaultSettings_(std::move(settingsPath)),
      outputFolders_(std::move(outputFolders)) {}

ScenarioDriver::~ScenarioDriver() {
    backend_.reset();
    engine::Clock::setFixed(std::nullopt);
}

int ScenarioDriver::runFile(const std::string& file, std::istream& standardInput) {
    if (file == "-") {
        return run(standardInput, "-", ".");
    }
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
    return run(script, file, std::filesystem::path(file).parent_path().string());
}

int ScenarioDriver::run(std::istream& script, const std::string& name) {
    return run(script, name, ".");
}

int ScenarioDriver::run(std::istream& script, const std::string& name, const std::string& folder) {
    std::string problem;
    if (!folders_.set(folder, outputFolders_, problem)) {
        err_ << "coopdash: " << problem << "\n";
        return 2;
    }
    std::string line;
    std::vector<std::string_view> words;
    long long number = 0;
    bool recording = false;
    bool recordingFinished = false;
    ScriptOutcome failure;
    while (!failure) {
        LineRead read = readScriptLine(script, line);
        if (read == LineRead::End) {
            break;
        }
        // A recording cut short (the game was killed as it wrote) may end inside a line: only
        // whole lines are played. The stream is at its end only when no line end followed.
        if (recording && read == LineRead::Line && script.eof()) {
            break;
        }
        ++number;
        if (number == 1) {
            recording = isRecordingHeader(line);
        }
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
            }
        }
    }
    if (!failure && recording && !recordingFinished) {
        failure = endUnfinishedRecording(name);
    }
    out_.flush();
    if (!failure && !out_) {
        failure = ScriptFailure{1, "cannot write to standard output"};
    }
    if (!failure) {
        return 0;
    }
    err_ << (failure->status == 2 ? "" : "coopdash: ") << name << ":" << number << ": "
         << failure->reason << "\n";
    err_.flush();
    return failure->status;
}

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
    if (command->phase == Phase::Launch && backend_ != nullptr) {
        return ScriptFailure{2, "the game is already launched"};
    }
    ScriptArguments arguments;
    if (ScriptOutcome bad = readArguments(command->arguments, words, arguments)) {
        return bad;
    }
    return command->run(*this, arguments);
}

ScriptOutcome ScenarioDriver::launch() {
    std::optional<std::string> path = settingsPath_ ? settingsPath_ : defaultSettings_;
    if (path) {
        // The store writes nothing until a value is set; the script asked for the file now.
        if (std::string problem = createSettingsFile(*path); !problem.empty()) {
            return ScriptFailure{1,
                                 "cannot create the settings file " + *path + " (" + problem + ")"};
        }
    }
    backend_ = std::make_unique<engine::HeadlessBackend>(screen_);
    Engine& engine = Engine::instance();
    engine.setSettings(path ? engine::SettingsStore::openFile(*path)
                            : engine::SettingsStore::inMemory());
    engine::SettingsStore& store = engine.settings();
    for (const StoredValue& stored : stored_) {
        std::visit(
            [&](auto value) {
                using T = decltype(value);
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
    if (clock_) {
        engine::Clock::setFixed(static_cast<std::time_t>(*clock_));
    }
    nativeStart(nullptr, nullptr);
    engine::Application::shared()->launch();
    return {};
}

ScriptOutcome ScenarioDriver::dump() {
    return print(engine::StateReport::takeLine());
}

ScriptOutcome ScenarioDriver::print(const std::string& state) {
    out_ << state << "\n";
    out_.flush();
    if (!out_) {
        return ScriptFailure{1, "cannot write the state to standard output"};
    }
    return {};
}

ScriptOutcome ScenarioDriver::endUnfinishedRecording(const std::string& name) {
    const long frame = backend_ != nullptr ? Engine::instance().frameCount() : 0;
    err_ << "coopdash: warning: " << name << ": the recording ends early, at frame " << frame
         << ": the session did not finish\n";
    if (backend_ == nullptr) {
        return {};
    }
    // In place of the dump the session would have ended with, one that says it did not.
    nlohmann::json state = engine::StateReport::take();
    state["recording"] = "unfinished";
    return print(engine::StateReport::line(state));
}

ScriptOutcome ScenarioDriver::useSettings(std::string_view path) {
    std::string resolved;
    if (ScriptOutcome outside = folders_.resolve(path, resolved)) {
        return outside;
    }
    std::string why;
    if (!engine::SettingsStore::isSettingsFile(resolved, why)) {
        return ScriptFailure{2, quoted(path) + " is not a settings file (" + why +
                                    "); a script does not replace it"};
    }
    settingsPath_ = resolved;
    return {};
}

ScriptOutcome ScenarioDriver::screenshot(std::string_view path) {
    std::string resolved;
    if (ScriptOutcome outside = folders_.resolve(path, resolved)) {
        return outside;
    }
    if (!isPngOrAbsent(resolved)) {
        return ScriptFailure{2, quoted(path) +
                                    " holds something other than a PNG picture; a screenshot "
                                    "does not replace it"};
    }
    std::string error;
    if (!backend_->screenshot(resolved, error)) {
        return ScriptFailure{1, error};
    }
    return {};
}

} // namespace coopdash
