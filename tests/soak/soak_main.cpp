// The soak run: the seeded bot plays each chosen level for a span of simulated time and checks
// the rules of long play after every input and frame.
//
//   soak_bot [--level N]... [--seconds S] [--seed X] [--folder DIR]
//
// Without --level it plays all nine. Exit status 0 when every rule held, 1 when one broke (the
// failing script is left in the folder), 2 for a wrong command line.
#include "level/LevelTable.h"
#include "platform/Assets.h"
#include "platform/SanitizerDefaults.h"
#include "soak/SoakBot.h"

#include <SDL.h>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Screens of real phones, so layouts are played on more than the design size.
constexpr std::array<engine::Size, 4> kScreens{
    {{272, 480}, {1080, 1920}, {720, 1280}, {1440, 3120}}};

// Succeeds only when the entire text is one decimal number that fits in a long: "12" passes, while
// "12x", "" and an overflowing number are refused.
bool readWhole(const char* text, long& value) {
    const char* end = text + std::char_traits<char>::length(text);
    auto [stop, problem] = std::from_chars(text, end, value);
    return problem == std::errc() && stop == end;
}

struct Options {
    std::vector<int> levels;
    long seconds = 60;
    long seed = 1;
    std::string folder;
};

// Reads the arguments in pairs of name and value, and returns false after printing the reason at
// the first pair it cannot use. Options that are not given keep the defaults of the struct.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        long value = 0;
        if (i + 1 >= argc || !readWhole(argv[i + 1], value)) {
            if (argument == "--folder" && i + 1 < argc) {
                options.folder = argv[++i];
                continue;
            }
            std::cerr << "soak_bot: " << argument << " needs a whole number\n";
            return false;
        }
        ++i;
        // Repeated levels add up in the order given, and a level named twice is played twice.
        if (argument == "--level" && value >= 1 && value <= coopdash::kLevelCount) {
            options.levels.push_back(static_cast<int>(value));
        } else if (argument == "--seconds" && value > 0) {
            options.seconds = value;
        } else if (argument == "--seed" && value >= 0) {
            options.seed = value;
        } else {
            std::cerr << "soak_bot: cannot use " << argument << " " << value << "\n";
            return false;
        }
    }
    if (options.levels.empty()) {
        for (int level = 1; level <= coopdash::kLevelCount; ++level) {
            options.levels.push_back(level);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: soak_bot [--level N]... [--seconds S] [--seed X] [--folder DIR]\n";
        return 2;
    }
    namespace fs = std::filesystem;
    // Noted before the folder gets its default name, because the clean-up at the end removes the
    // whole folder only when this run chose it.
    const bool ownFolder = options.folder.empty();
    if (ownFolder) {
        options.folder =
            (fs::temp_directory_path() / ("coopdash-soak-" + std::to_string(::getpid()))).string();
    }
    engine::Assets::setRoot(COOPDASH_SOURCE_ASSETS);
    if (SDL_Init(0) != 0) {
        std::cerr << "soak_bot: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    int failed = 0;
    long frames = 0;
    for (int level : options.levels) {
        SoakBot::Options bot;
        bot.level = level;
        // Gives each level its own bot seed, which can be repeated from the printed line: seed 1
        // with level 3 plays as 103, seed 2 with level 3 as 203.
        bot.seed = static_cast<unsigned>(options.seed * 100 + level);
        // The bot counts in frames, 60 to a simulated second, so the default 60 seconds become
        // 3600 frames.
        bot.frames = options.seconds * 60;
        // Rotates the screens by level and seed: seed 1 plays level 1 at index 2 (720 by 1280) and
        // level 3 at index 0 (272 by 480), and seed 2 moves each level on to the next screen.
        bot.screen = kScreens[static_cast<std::size_t>(options.seed + level) % kScreens.size()];
        bot.folder = options.folder + "/level" + std::to_string(level);
        // Clears what an earlier run left in a folder of the same name, so that a script found
        // there afterwards belongs to this run.
        fs::remove_all(bot.folder);
        fs::create_directories(bot.folder);
        SoakBot player(bot);
        const bool held = player.play();
        const SoakBot::Counts& c = player.counts();
        frames += c.frames;
        std::printf("level %d (seed %u, screen %gx%g): %.1f simulated minutes, %ld launches, %ld "
                    "levels started, %ld won, %ld lost, %ld birds beaten, %ld lives lost, %ld "
                    "pauses, %ld trips to the background: %s\n",
                    level, bot.seed, bot.screen.width, bot.screen.height,
                    static_cast<double>(c.frames) / 3600.0, c.launches, c.levelsStarted, c.wins,
                    c.defeats, c.birdsBeaten, c.livesLost, c.pauses, c.backgrounds,
                    held ? "every rule held" : "A RULE BROKE");
        // Pushes the result out before the failure text goes to standard error, which keeps the
        // two in order when both go to one log.
        std::fflush(stdout);
        if (!held) {
            std::cerr << "soak_bot: " << player.failure();
            ++failed;
        } else {
            fs::remove_all(bot.folder);
        }
    }
    if (ownFolder && failed == 0) {
        fs::remove_all(options.folder);
    }
    SDL_Quit();
    const int total = static_cast<int>(options.levels.size());
    // An hour is 60 * 60 * 60 = 216000 frames, as a minute above is 3600.
    std::printf("soak: %.2f simulated hours\n%d passed, %d failed\n",
                static_cast<double>(frames) / 216000.0, total - failed, failed);
    return failed == 0 ? 0 : 1;
}
