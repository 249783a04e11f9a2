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
// Keeps progress as one lock flag and one best time per level in the settings store, with no copy
// in memory, so each query reads the store again. A win goes through recordWin, which compares it
// with bestFrames before storing; unlocking is a separate call.
constexpr int kFramesPerSecond = 60;

bool isLevel(int level) {
    return level >= 1 && level <= kLevelCount;
}
} // namespace

int LevelProgress::playedLevel() const {
    return store_.getInt(settings::kLevelSelect, settings::kLevelSelectDefaultForPanel);
}

bool LevelProgress::isUnlocked(int level) const {
    // The store keeps locks, not unlocks, hence the negation.
    return !store_.getBool(settings::levelLockKey(level), settings::levelLockDefault(level));
}

bool LevelProgress::unlockAfter(int level) {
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

LevelProgress::Win LevelProgress::recordWin(int level, int frames) {
    Win win;
    // A stored 0 would read back as never won, so the shortest win counts as 1 frame.
    win.frames = std::max(frames, 1);
    std::optional<int> best = bestFrames(level);
    // Strictly less: against a best of 1500, 1499 is a new best and another 1500 is not.
    win.newBest = !best.has_value() || win.frames < *best;
    win.bestFrames = win.newBest ? win.frames : *best;
    if (win.newBest && isLevel(level)) {
        store_.setInt(settings::bestFramesKey(level), win.frames);
    }
    return win;
}

std::string LevelProgress::clockText(int frames) {
    int seconds = std::max(frames, 0) / kFramesPerSecond;
    // The longest text, for the largest 32-bit int, is "596523:14", which fits with its
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

} // namespace coopdash
