// Each level's scenario file run twice through the real executable: with the clock fixed, the
// level seeds its generator alike, so the two runs must print the very same dumps.
#include "level/LevelTable.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The dumps the script prints (empty when the run fails).
std::string dumpsOf(const std::string& script) {
    fs::path out = fs::path(testing::TempDir()) /
                   ("coopdash-level-dumps-" + std::to_string(::getpid()) + ".txt");
    std::string command = std::string("'") + COOPDASH_BINARY + "' --headless --script '" + script +
                          "' >'" + out.string() + "' 2>/dev/null";
    int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(out);
    return status == 0 ? text.str() : "";
}

TEST(LevelScenarios, AFixedClockGivesTheSameDumpsOnEveryRun) {
    for (int level = 1; level <= coopdash::kLevelCount; ++level) {
        std::string script =
            std::string(COOPDASH_SCENARIOS) + "/level" + std::to_string(level) + ".scenario";
        std::string first = dumpsOf(script);
        EXPECT_FALSE(first.empty()) << script;
        EXPECT_EQ(dumpsOf(script), first) << script;
    }
}

} // namespace
