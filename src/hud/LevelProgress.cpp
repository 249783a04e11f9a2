// The progress rules over the stored settings: played level, unlocking, next level, wins.

#include "hud/LevelProgress.h"

#include "level/LevelTable.h"
#include "platform/SettingsStore.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace coopdash {

namespace {
constexpr int kFramesPerSecond = 60;

bool isLevel(int level) {
    return level >= 1 && level <= kLevelCount;
}
} // namespace

int LevelProgress::playedLevel() const {
    return store_.getInt(settings::kLevelSelect, settings::kLevelSelectDefaultForPanel);
}

bool LevelProgress::isUnlocked(int level) const {
    // The store keeps locks, not unlocks, hence the negation. A level with no entry falls back on
    // its own default.
    return !store_.getBool(settings::levelLockKey(level), settings::levelLockDefault(level));
}

bool LevelProgress::unlockAfter(int level) {
    // level + 1 would overflow an int here, which is undefined behaviour.
    if (level == std::numeric_limits<int>::max()) {
        return false;
    }
    store_.setBool(settings::levelLockKey(level + 1), false);
    return true;
}

std::optional<int> LevelProgress::nextLevel(int level) {
    return level < kLevelCount ? std::optional<int>(level + 1) : std::nullopt;
}

bool LevelProgress::isWon(int level) const {
    return bestFrames(level).has_value();
}

std::optional<int> LevelProgress::bestFrames(int level) const {
    if (!isLevel(level)) {
        return std::nullopt;
    }
    // 0 or less, or a value of another type, is no time a win can take: never won.
    int stored = store_.getInt(settings::bestFramesKey(level), 0);
    return stored > 0 ? std::optional<int>(stored) : std::nullopt;
}

int LevelProgress::bestStars(int level) const {
    if (!isWon(level)) {
        return 0;
    }
    int stored = store_.getInt(settings::starsKey(level), 1);
    // A count out of range falls to 1 and is not clamped: a stored 7 reads as 1, not 3.
    return stored >= 1 && stored <= kMostStars ? stored : 1;
}

int LevelProgress::starsFor(int livesLost) {
    // Five lives lost count as 2, so the win still earns 3 - 2 = 1 star.
    return kMostStars - std::clamp(livesLost, 0, kMostStars - 1);
}

LevelProgress::Win LevelProgress::recordWin(int level, int frames, int livesLost) {
    Win win;
    // A stored 0 reads as never won, so a win takes at least one frame.
    win.frames = std::max(frames, 1);
    win.stars = starsFor(livesLost);
    std::optional<int> best = bestFrames(level);
    // Read before the new time is stored. Afterwards a first win would already count as won with 1
    // star, and a one-star result would not be written.
    const int storedStars = bestStars(level);
    win.newBest = !best.has_value() || win.frames < *best;
    win.bestFrames = win.newBest ? win.frames : *best;
    win.bestStars = std::max(win.stars, storedStars);
    // The panel still gets a filled result, marked as a new best.
    if (!isLevel(level)) {
        return win;
    }
    if (win.newBest) {
        store_.setInt(settings::bestFramesKey(level), win.frames);
    }
    if (win.stars > storedStars) {
        store_.setInt(settings::starsKey(level), win.stars);
    }
    return win;
}

std::string LevelProgress::clockText(int frames) {
    // 1475 frames are 24 whole seconds, shown as "0:24"; a negative count shows "0:00".
    int seconds = std::max(frames, 0) / kFramesPerSecond;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

} // namespace coopdash
