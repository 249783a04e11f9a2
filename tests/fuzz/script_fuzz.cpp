// The scenario-script reader on any text: lines of any length, words, numbers and the
// arguments of every kind of command, and every word as a path a script names. It must never
// crash, hang or overflow.
#include "driver/ScriptArguments.h"
#include "driver/ScriptFolders.h"
#include "driver/ScriptWords.h"
#include "platform/Log.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
// One parser of each kind, as the driver's commands take them.
constexpr std::array<coopdash::ArgumentParser, 9> kParsers{{
    {0, 0, coopdash::Reader::None},
    {1, 1, coopdash::Reader::Word},
    {1, 3, coopdash::Reader::Numbers},
    {1, 1, coopdash::Reader::Whole, "a whole number"},
    {1, 1, coopdash::Reader::Frames},
    {1, 1, coopdash::Reader::Seconds},
    {0, 1, coopdash::Reader::Key},
    {3, 3, coopdash::Reader::Stored},
    {3, 3, coopdash::Reader::NodeAndPair},
}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setSink([](engine::Log::Priority, const std::string&, const std::string&) {});
    // The paths a script names are looked up in the temporary folder, which it may use.
    static coopdash::ScriptFolders folders;
    static const bool set = [] {
        std::string problem;
        return folders.set(std::nullopt, {std::filesystem::temp_directory_path().string()},
                           problem);
    }();
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    std::vector<std::string_view> words;
    long sum = 0;
    for (int lines = 0; lines < 10000; ++lines) {
        coopdash::LineRead read = coopdash::readScriptLine(script, line);
        if (read == coopdash::LineRead::End || read == coopdash::LineRead::Failed) {
            break;
        }
        if (read == coopdash::LineRead::TooLong) {
            continue;
        }
        coopdash::splitWords(line, words);
        for (std::string_view word : words) {
            double number = 0;
            long long whole = 0;
            sum += static_cast<long>(coopdash::parseDecimal(word, number));
            sum += static_cast<long>(coopdash::parseWhole(word, whole));
            sum += static_cast<long>(coopdash::quoted(word).size());
        }
        if (words.empty()) {
            continue;
        }
        for (std::string_view word : words) {
            for (auto kind :
                 {coopdash::ScriptFileKind::Settings, coopdash::ScriptFileKind::Screenshot}) {
                coopdash::ScriptFile file;
                coopdash::ScriptOutcome outcome =
                    set ? folders.find(word, kind, "x", file) : coopdash::ScriptOutcome();
                sum += outcome ? static_cast<long>(outcome->reason.size()) : file.folder.fd();
            }
        }
        for (const coopdash::ArgumentParser& parser : kParsers) {
            coopdash::ScriptArguments arguments;
            coopdash::ScriptOutcome outcome = coopdash::readArguments(parser, words, arguments);
            sum += outcome ? static_cast<long>(outcome->reason.size()) : arguments.whole % 7;
        }
    }
    return sum == 42 ? 0 : 0;
}
