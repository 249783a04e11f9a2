// The game's command line: the options it takes, the lines it refuses and why, the exit status.

#include "app/CommandLine.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using coopdash::CommandLine;

TEST(CommandLineTest, AcceptsTheGamesOptions) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--settings", "/tmp/s.json", "--assets", "/opt/a", "--scale",
                                    "3", "--fullscreen", "--verbose", "--record", "s.scenario"},
                                   line, error))
        << error;
    EXPECT_EQ(line.settingsPath, "/tmp/s.json");
    EXPECT_EQ(line.assetsFolder, "/opt/a");
    EXPECT_EQ(line.scale, 3);
    EXPECT_TRUE(line.fullscreen);
    EXPECT_TRUE(line.verbose);
    EXPECT_EQ(line.recordPath, "s.scenario");
    EXPECT_FALSE(line.headless);

    ASSERT_TRUE(CommandLine::parse(
        {"--headless", "--script", "-", "--output", "a", "--output", "b"}, line, error))
        << error;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.script, "-");
    EXPECT_EQ(line.outputFolders, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(line.scale, 0);
}

TEST(CommandLineTest, RefusesAWrongLineWithAReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "unknown argument '--bogus'"},
             {{"--scale"}, "--scale needs a value"},
             {{"--scale", "0"}, "--scale takes a whole number from 1 to 16, not '0'"},
             {{"--scale", "2x"}, "--scale takes a whole number from 1 to 16, not '2x'"},
             {{"--headless"}, "--headless needs --script FILE"},
             {{"--script", "a.scenario"}, "--script needs --headless"},
             {{"--settings"}, "--settings needs a value"},
             {{"--record"}, "--record needs a value"},
             {{"--output", "shots"},
              "--output is for a headless run: the folder its script may write to"},
             {{"--headless", "--script", "-", "--record", "s.scenario"},
              "--record is for play in a window; a headless run replays a script"},
         }) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.arguments, line, error)) << c.arguments[0];
        EXPECT_EQ(error, c.reason);
    }
}

// The executable itself: the usage and status 2 for a wrong line, 0 for --version.
TEST(CommandLineTest, TheExecutableExitsWithTheStatusOfItsLine) {
    struct Case {
        std::string arguments;
        int status;
        std::string output;
    };
    for (const Case& c : {Case{"--bogus", 2, "usage: coopdash"}, Case{"--version", 0, "coopdash "},
                          Case{"--help", 0, "--headless --script FILE"}}) {
        std::string command = std::string("'") + COOPDASH_BINARY + "' " + c.arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
    }
}

} // namespace
