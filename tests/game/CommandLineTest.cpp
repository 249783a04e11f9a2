// The game's command line: the options it takes, the lines it refuses and why, the exit status.

#include "app/CommandLine.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using coopdash::CommandLine;

// One CommandLine goes through all four parses, so the checks also show that a parse keeps nothing
// of the one before it.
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

    // A repeated --output adds a folder, in the order given, where the other options here hold one
    // value.
    ASSERT_TRUE(CommandLine::parse(
        {"--headless", "--script", "-", "--output", "a", "--output", "b"}, line, error))
        << error;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.script, "-");
    EXPECT_EQ(line.outputFolders, (std::vector<std::string>{"a", "b"}));
    // The first parse left 3 here. Zero means no scale was given; it cannot be mistaken for a
    // choice, as the option accepts only 1 to 16.
    EXPECT_EQ(line.scale, 0);

    // Every value after '=' too, an '=' inside the value kept.
    ASSERT_TRUE(CommandLine::parse(
        {"--settings=/tmp/a=b.json", "--assets=/opt/a", "--scale=2", "--record=s.scenario"}, line,
        error))
        << error;
    // The argument is split at its first '=' only: "--settings=/tmp/a=b.json" gives the path
    // "/tmp/a=b.json".
    EXPECT_EQ(line.settingsPath, "/tmp/a=b.json");
    EXPECT_EQ(line.assetsFolder, "/opt/a");
    EXPECT_EQ(line.scale, 2);
    EXPECT_EQ(line.recordPath, "s.scenario");
    ASSERT_TRUE(CommandLine::parse({"--headless", "--script=-", "--output=a", "--output", "b"},
                                   line, error))
        << error;
    EXPECT_EQ(line.script, "-");
    // Both spellings of --output fill the same list in order.
    EXPECT_EQ(line.outputFolders, (std::vector<std::string>{"a", "b"}));
}

// The reasons are compared whole, so a reworded message in the parser has to be changed here too.
// An empty value, as in "--scale=" or an empty argument after --settings, counts as a missing one,
// and an unknown argument is quoted complete with its '=' part.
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
             {{"--scale=0"}, "--scale takes a whole number from 1 to 16, not '0'"},
             {{"--scale="}, "--scale needs a value"},
             {{"--settings", ""}, "--settings needs a value"},
             {{"--verbose=yes"}, "--verbose takes no value"},
             {{"--help=me"}, "--help takes no value"},
             {{"--bogus=1"}, "unknown argument '--bogus=1'"},
         }) {
        // Declared inside the loop, so a reason left by one case cannot pass for the next one's.
        CommandLine line;
        std::string error;
        // The first argument labels the failure, so a case needs at least one.
        EXPECT_FALSE(CommandLine::parse(c.arguments, line, error)) << c.arguments[0];
        EXPECT_EQ(error, c.reason);
    }
}

// The executable itself: the usage and status 2 for a wrong line, 0 for --version and --help,
// and 1 with a message when what they print cannot be written.
TEST(CommandLineTest, TheExecutableExitsWithTheStatusOfItsLine) {
    // The output is a piece to be found in what the program prints, not the whole text, which lets
    // two cases look for different parts of the help.
    struct Case {
        std::string arguments;
        int status;
        std::string output;
        std::string standardOutput = ""; // where standard output goes; the pipe without it
    };
    // On Linux every write to this device fails as if the disk were full, which brings about the
    // failed print without filling a real one.
    const std::string full = "/dev/full";
    for (const Case& c :
         {Case{"--bogus", 2, "usage: coopdash"}, Case{"--version", 0, "coopdash "},
          Case{"--help", 0, "--headless --script FILE"}, Case{"--help", 0, "--output DIR"},
          Case{"--help", 1, "coopdash: cannot write the help to standard output: ", full},
          Case{"--version", 1, "coopdash: cannot write the version to standard output", full}}) {
        // Standard error into the pipe, then standard output elsewhere.
        std::string command = std::string("'") + COOPDASH_BINARY + "' " + c.arguments + " 2>&1" +
                              (c.standardOutput.empty() ? "" : " >" + c.standardOutput);
        // The command goes through a shell, which applies redirections from left to right: with
        // "2>&1 >/dev/full" errors still reach this pipe and only standard output is lost. In the
        // other order the message checked below would be lost as well.
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        std::size_t got = 0;
        // Reads until the program closes its end, so a long help text cannot block it on a full
        // pipe. The buffer is not null-terminated, hence the append by count.
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        // Waits for the program to end and gives a wait status, not the exit code; WEXITSTATUS
        // takes the code, such as 2, out of it.
        int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
    }
}

} // namespace
