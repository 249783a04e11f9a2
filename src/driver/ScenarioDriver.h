#pragma once

// The scenario driver: scripts run the whole game headless; above the application.

#include "driver/ScriptArguments.h"
#include "driver/ScriptFolders.h"
#include "platform/Geometry.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class HeadlessBackend;
} // namespace engine

namespace coopdash {

class ScriptedArrival;

// Runs the real game on the headless backend, fed by a script: one command a line (see
// docs/scenario-driver.md). Standard output carries only what `dump` prints, one JSON object a
// line. Exit status: 0 when the script ran to its end; 2 for a wrong line (reported as
// FILE:LINE: reason on standard error, nothing past it run); 1 when something outside the
// script failed. The game stays launched between runs, so a second run goes on from the first.
class ScenarioDriver {
public:
    // settingsPath: the store to use when the script names none (else a fresh in-memory one); the
    // user's own, used as given. outputFolders: where a script may name files besides its own
    // folder (--output).
    ScenarioDriver(std::ostream& out, std::ostream& err, std::optional<std::string> settingsPath,
                   std::vector<std::string> outputFolders = {});
    ~ScenarioDriver();
    ScenarioDriver(const ScenarioDriver&) = delete;
    ScenarioDriver& operator=(const ScenarioDriver&) = delete;

    // The most bytes one run's screenshots write in all (then a wrong line).
    static constexpr std::size_t kMaxScreenshotBytes = std::size_t{256} << 20;
    // Lowers that limit, for tests.
    void limitScreenshots(std::size_t bytes) { screenshotLimit_ = bytes; }

    // Runs the script in file ("-": the given stdin stream); its paths start from its folder.
    int runFile(const std::string& file, std::istream& standardInput);
    // Runs a script as one read from standard input: it has no folder of its own, so it may
    // name files only inside the --output folders (relative paths start from the current one).
    int run(std::istream& script, const std::string& name);

private:
    struct Command;

    static const std::vector<Command>& commands();
    // Runs one line of words; a failure carries the exit status and the reason.
    ScriptOutcome execute(const std::vector<std::string_view>& words);
    int run(std::istream& script, const std::string& name,
            const std::optional<std::string>& folder);
    ScriptOutcome launch();
    ScriptOutcome dump();
    // One line of state on standard output.
    ScriptOutcome print(const std::string& state);
    // A recording that ends without its closing lines: warns, and prints the state marked so.
    ScriptOutcome endUnfinishedRecording(const std::string& name);
    ScriptOutcome useSettings(std::string_view path);
    // fast: the PNG stored uncompressed (the same picture, written several times faster).
    ScriptOutcome screenshot(std::string_view path, bool fast);

    std::ostream& out_;
    std::ostream& err_;
    std::optional<std::string> defaultSettings_;
    std::vector<std::string> outputFolders_;
    ScriptFolders folders_;
    std::optional<ScriptFile> settingsFile_; // the script's `settings`
    std::size_t screenshotBytes_ = 0;        // written by this run's screenshots
    std::size_t screenshotLimit_ = kMaxScreenshotBytes;
    engine::Size screen_{272, 480};
    std::optional<long long> clock_;
    std::vector<StoredValue> stored_;
    int lateParts_ = 0;                  // from `late`: 0 for no late files
    ScriptedArrival* arrival_ = nullptr; // the engine's source while there are late files
    std::unique_ptr<engine::HeadlessBackend> backend_;
};

} // namespace coopdash
