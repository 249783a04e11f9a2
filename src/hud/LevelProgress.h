#pragma once

// The player's progress and the rules that move it on, read from and written to the settings.

#include <optional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace coopdash {

// The player's progress as the stored settings keep it and the rules that move it on: which
// level is being played, which levels are unlocked, which comes next, which are won and the
// quickest win of each, in frames of play (1/60 s), and its most stars (1 to 3, by lives kept).
// A level is won once a best time is stored for it; files from before best times were kept read
// as "never won", and a won level from before stars were kept has one star.
class LevelProgress {
public:
    // What a win comes to, for the victory panel.
    struct Win {
        int frames = 0;       // this win
        int bestFrames = 0;   // the best now stored: this win's when it is a new best
        bool newBest = false; // quicker than every earlier win, or the first
        int stars = 0;        // this win's, by lives kept
        int bestStars = 0;    // the most now stored: this win's when it is more
    };

    static constexpr int kMostStars = 3;

    explicit LevelProgress(engine::SettingsStore& store) : store_(store) {}

    // The stored "levelSelect" as the end-of-level panel reads it: 0 when none is stored.
    int playedLevel() const;
    // Level 1 is open on a fresh installation, the others once the one before was finished.
    bool isUnlocked(int level) const;
    // Unlocks the level after this one (whether or not the table has it, as a finished last
    // level always has). False, with nothing stored, when no number follows.
    bool unlockAfter(int level);
    // The level after this one while there is one in the table.
    static std::optional<int> nextLevel(int level);

    // Levels 1 to kLevelCount; any other number is never won.
    bool isWon(int level) const;
    // The stored best, or none while the level was never won.
    std::optional<int> bestFrames(int level) const;
    // The most stars a win of the level earned: 0 while never won, 1 for a win from before
    // stars were kept (or a stored count that is no count of stars).
    int bestStars(int level) const;
    // The stars of a win that lost this many lives: 3 for none, 2 for one, 1 for more.
    static int starsFor(int livesLost);
    // Stores frames (at least 1) as the level's best when it beats the stored one, and the
    // win's stars when they are more than the stored ones. A level outside 1 to kLevelCount
    // stores nothing.
    Win recordWin(int level, int frames, int livesLost);

    // Frames of play as minutes and whole seconds, "m:ss" ("0:24", "12:05"); the seconds are
    // cut, not rounded.
    static std::string clockText(int frames);

private:
    engine::SettingsStore& store_;
};

} // namespace coopdash
