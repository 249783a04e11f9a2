#pragma once

// The game's command-line options; the top of the game, with the application.

#include <optional>
#include <string>
#include <vector>

namespace coopdash {

// The game's command line.
struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<std::string> settingsPath;
    std::optional<std::string> assetsFolder;
    int scale = 0; // 0: the largest whole number that fits the screen
    bool fullscreen = false;
    bool verbose = false;
    bool headless = false;
    std::string script; // with headless: the scenario file, "-" for standard input
    std::optional<std::string> recordPath;  // window play: where to write the session's script
    std::vector<std::string> outputFolders; // headless: where a script may name files (--output)

    // Parses argv[1..]; false with error set when the line is wrong.
    static bool parse(const std::vector<std::string>& arguments, CommandLine& out,
                      std::string& error);
    static std::string usage(const std::string& program);
};

} // namespace coopdash
