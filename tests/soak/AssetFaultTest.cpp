// The game with an asset deleted, truncated or garbage: it plays on and names the file once.

#include "soak/FileBytes.h"
#include "soak/GameProcess.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Files the headless game never opens: the window's icon, the desktop's icons (installed into
// the icon theme) and the font's licence.
const std::vector<std::string> kWindowOnly{"icon/coopdash-256.png", "icon/coopdash-128.png",
                                           "icon/coopdash-64.png",  "icon/coopdash-48.png",
                                           "icon/coopdash-32.png",  "icon/coopdash.svg",
                                           "fonts/LICENSE"};

// Bytes of no format at all, the same on every run.
std::string garbage(std::size_t size) {
    std::string bytes(std::max<std::size_t>(size, 16), '\0');
    unsigned state = static_cast<unsigned>(size) * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct Damage {
    const char* name;
    // What becomes of the file; nullopt deletes it.
    std::optional<std::string> (*apply)(const std::string& original);
};

const Damage kDamages[] = {
    {"Deleted", [](const std::string&) -> std::optional<std::string> { return std::nullopt; }},
    {"Truncated",
     [](const std::string& original) -> std::optional<std::string> {
         return original.substr(0, original.size() / 2);
     }},
    {"Garbage",
     [](const std::string& original) -> std::optional<std::string> {
         return garbage(original.size());
     }},
};

// Each file of the asset folder in turn, damaged, with the tour of level 1 that reads every
// file the headless game uses: the game plays it to its end and names the file in one warning.
class AssetFault : public testing::TestWithParam<Damage> {};

TEST_P(AssetFault, TheGamePlaysOnAndNamesTheFileOnce) {
    const fs::path source = COOPDASH_SOURCE_ASSETS;
    const fs::path folder =
        fs::temp_directory_path() /
        ("coopdash-assets-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(source, folder, fs::copy_options::recursive);
    const std::string script = std::string(COOPDASH_SOAK_DATA) + "/asset-tour.scenario";

    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.is_regular_file()) {
            names.push_back(fs::relative(entry.path(), source).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 40u);

    const GameRun intact = runGame({"--headless", "--assets", folder.string(), "--script", script});
    ASSERT_EQ(intact.status, 0) << intact.errors;
    ASSERT_EQ(intact.warnings().size(), 0u) << intact.errors;

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = folder / name;
        const std::string original = readBytes(file);
        if (auto damaged = GetParam().apply(original)) {
            writeBytes(file, *damaged);
        } else {
            fs::remove(file);
        }
        const GameRun run =
            runGame({"--headless", "--assets", folder.string(), "--script", script});
        writeBytes(file, original);

        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_FALSE(run.sanitizerReported()) << run.errors;
        const long naming = run.warningsNaming(name);
        if (std::find(kWindowOnly.begin(), kWindowOnly.end(), name) != kWindowOnly.end()) {
            EXPECT_EQ(naming, 0) << run.errors;
        } else {
            EXPECT_EQ(naming, 1) << run.errors;
        }
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, AssetFault, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& damage) {
                             return std::string(damage.param.name);
                         });

} // namespace
