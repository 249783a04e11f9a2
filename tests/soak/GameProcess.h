#pragma once

// The game run as a child process: its exit status, output and warnings.

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The game's executable run as a child process, for faults that only a whole process shows:
// its exit status, what it printed, and what it warned.
struct GameRun {
    int status = -1; // the exit status; 128 + the signal when one ended it
    std::string output;
    std::string errors; // also why the child could not start, when it could not
    // Why this machine cannot make the run asked for (it was not started); empty when it ran.
    std::string impossible;

    // The lines of standard error that are warnings.
    std::vector<std::string> warnings() const;
    long warningsNaming(const std::string& part) const;
    // A sanitizer found a fault (its report goes to standard error).
    bool sanitizerReported() const;
};

struct GameLaunch {
    std::vector<std::string> arguments;
    // Variables to set, or with nullopt to remove, on top of this process's environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::string input;       // standard input
    long fileSizeLimit = -1; // bytes any one file may grow to (a full disk), -1 for none
    // Run as user nobody when this process is root, from a copy of the game (its executable and
    // assets) that nobody can reach: the build may sit in a folder only root can enter.
    bool unprivileged = false;
    int timeoutSeconds = 120; // then it is killed
};

GameRun runGame(const GameLaunch& launch);
inline GameRun runGame(std::vector<std::string> arguments) {
    GameLaunch launch;
    launch.arguments = std::move(arguments);
    return runGame(launch);
}
