// Runs every scenario file under tests/scenarios through the real executable and checks the
// expectations written into it as comments (the driver skips them):
//   #expect exit N                       the exit status
//   #expect dumps N                      how many dumps were printed
//   #expect stderr TEXT                  standard error contains TEXT
//   #expect dump I POINTER JSON          dump I (from 0) holds JSON at the JSON pointer
//   #expect node I SELECTOR POINTER JSON the node SELECTOR (a class name or tag=T, with #N
//                                        for the N-th match in pre-order) of dump I's tree
//   #expect absent I SELECTOR            dump I's tree has no such node
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one run of the executable left behind. The status stays -1 when the process could not be
// started and is also -1 when it did not exit by itself; a real exit status is 0 to 255, so the
// two cannot be confused.
struct Outcome {
    int status = -1;
    std::vector<json> dumps;
    std::string stdoutText;
    std::string stderrText;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pipe from popen carries standard output alone, so the shell sends standard error to a
// temporary file. The process id in its name keeps test processes running side by side out of each
// other's files.
Outcome runScenario(const fs::path& script) {
    fs::path errors = fs::temp_directory_path() / ("coopdash-scenario-" + script.stem().string() +
                                                   "-" + std::to_string(getpid()) + ".err");
    std::string command = std::string("'") + COOPDASH_BINARY + "' --headless --script '" +
                          script.string() + "' 2>'" + errors.string() + "'";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[65536];
    std::size_t got = 0;
    // Reads to the end of the output before pclose: closing the pipe earlier would make the
    // program's later writes fail.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.stdoutText.append(buffer, got);
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the program, when its standard error is complete.
    run.stderrText = readAll(errors);
    fs::remove(errors);
    std::istringstream lines(run.stdoutText);
    std::string line;
    while (std::getline(lines, line)) {
        // An empty line also becomes a discarded entry, so any stray output fails the check at the
        // start of the test.
        run.dumps.push_back(json::parse(line, nullptr, false)); // a broken line shows as discarded
    }
    return run;
}

// Returns a pointer into the given tree, valid only while that tree lives, or null when there are
// too few matches. "Slider#1" splits into the class "Slider" and index 1, the second match;
// without # the index is 0, the first.
const json* selectNode(const json& tree, const std::string& selector) {
    std::string what = selector;
    int index = 0;
    if (auto hash = selector.find('#'); hash != std::string::npos) {
        what = selector.substr(0, hash);
        index = std::stoi(selector.substr(hash + 1));
    }
    int seen = 0;
    const json* found = nullptr;
    std::function<void(const json&)> visit = [&](const json& node) {
        if (found != nullptr) {
            return;
        }
        bool match = what.rfind("tag=", 0) == 0 ? node["tag"] == std::stoi(what.substr(4))
                                                : node["class"] == what;
        // The counter moves only on a match. For #1 the first match compares 0 with 1 and leaves
        // the count at 1, so the second is taken. A match that is passed over still has its
        // children searched.
        if (match && seen++ == index) {
            found = &node;
            return;
        }
        for (const json& child : node["children"]) {
            visit(child);
        }
    };
    visit(tree);
    return found;
}

class ScenarioFile : public testing::TestWithParam<std::string> {};

TEST_P(ScenarioFile, MeetsItsExpectations) {
    fs::path script = fs::path(COOPDASH_SCENARIOS) / GetParam();
    Outcome run = runScenario(script);
    for (const json& dump : run.dumps) {
        ASSERT_FALSE(dump.is_discarded()) << "standard output carries a line that is not JSON:\n"
                                          << run.stdoutText;
    }
    std::ifstream in(script);
    std::string line;
    int number = 0;
    int expectations = 0;
    while (std::getline(in, line)) {
        ++number;
        // The prefix is 8 characters with its space, which is what substr(8) drops below.
        if (line.rfind("#expect ", 0) != 0) {
            continue;
        }
        ++expectations;
        std::istringstream words(line.substr(8));
        std::string kind;
        words >> kind;
        std::string where = script.filename().string() + ":" + std::to_string(number) + ": " + line;
        // Takes what is left of the line after the words already read, inner spaces included, so
        // it must be called last.
        auto rest = [&] {
            std::string text;
            std::getline(words >> std::ws, text);
            return text;
        };
        if (kind == "exit") {
            int status = 0;
            words >> status;
            EXPECT_EQ(run.status, status) << where << "\nstderr:\n" << run.stderrText;
        } else if (kind == "dumps") {
            std::size_t count = 0;
            words >> count;
            EXPECT_EQ(run.dumps.size(), count) << where;
        } else if (kind == "stderr") {
            std::string text = rest();
            EXPECT_NE(run.stderrText.find(text), std::string::npos) << where << "\nstderr:\n"
                                                                    << run.stderrText;
        } else if (kind == "dump" || kind == "node" || kind == "absent") {
            std::size_t index = 0;
            words >> index;
            // ASSERT leaves the test here, since the next line indexes the dumps; the EXPECT
            // checks let later expectations still be reported.
            ASSERT_LT(index, run.dumps.size()) << where << "\nstderr:\n" << run.stderrText;
            const json* base = &run.dumps[index];
            if (kind != "dump") {
                std::string selector;
                words >> selector;
                // From here the JSON pointer is resolved from the selected node, not from the
                // dump's root.
                base = selectNode((*base)["tree"], selector);
                if (kind == "absent") {
                    EXPECT_EQ(base, nullptr) << where;
                    // An absent line ends with its selector, so there is no pointer or value to
                    // read.
                    continue;
                }
                ASSERT_NE(base, nullptr) << where << ": no such node";
            }
            std::string pointer;
            words >> pointer;
            // For "#expect dump 0 /scenes ["GameScene"]" the words give index 0 and pointer
            // /scenes, and the rest is the JSON. The whole value is compared, so an expected
            // object must list every member.
            json expected = json::parse(rest(), nullptr, false);
            ASSERT_FALSE(expected.is_discarded()) << where << ": the expected value is not JSON";
            json::json_pointer at(pointer);
            ASSERT_TRUE(base->contains(at)) << where << ": nothing at " << pointer;
            EXPECT_EQ(base->at(at), expected) << where;
        } else {
            ADD_FAILURE() << where << ": unknown expectation";
        }
    }
    // Without this, a scenario with no expectations, or with a misspelt prefix on all of them,
    // would pass.
    EXPECT_GT(expectations, 0) << script << " expects nothing";
}

// Standard output a closed pipe (coopdash --headless --script s | true, once true has gone):
// a failure said and exit 1, not a death by SIGPIPE.
TEST(ScenarioProcess, AClosedStandardOutputEndsTheRunWithExit1AndAMessage) {
    const fs::path script = fs::temp_directory_path() /
                            ("coopdash-closed-out-" + std::to_string(getpid()) + ".scenario");
    const fs::path errors = fs::path(script).replace_extension(".err");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child opens it.
    std::ofstream(script) << "launch\ndump\n";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]); // no reader: every write fails
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 1);
        // Gives the child its own error file for the parent to read. A failed reopen or exec ends
        // in 126 or 127, which the check for exit status 1 tells apart.
        FILE* err = std::freopen(errors.c_str(), "w", stderr);
        ::execl(COOPDASH_BINARY, COOPDASH_BINARY, "--headless", "--script", script.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(err == nullptr ? 126 : 127);
    }
    ::close(pipe[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The dump is the script's second line, hence ":2:".
    EXPECT_NE(
        readAll(errors).find(script.string() + ":2: cannot write the state to standard output"),
        std::string::npos)
        << readAll(errors);
    fs::remove(script);
    fs::remove(errors);
}

std::vector<std::string> scenarioFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(COOPDASH_SCENARIOS)) {
        if (entry.path().extension() == ".scenario") {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no set order; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioFile, testing::ValuesIn(scenarioFiles()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name = fs::path(param.param).stem().string();
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "late-files" becomes "late_files". Names must stay distinct after
                             // this: "a-b" and "a_b" would collide.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     // isalnum is undefined for negative values, which a plain
                                     // char can hold.
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

} // namespace
