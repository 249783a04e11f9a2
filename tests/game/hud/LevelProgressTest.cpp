// The progress rules: best times, the next level unlocked, numbers naming no level, the clock.

#include "hud/LevelProgress.h"

#include "level/LevelTable.h"
#include "platform/SettingsStore.h"

#include <climits>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using coopdash::LevelProgress;

TEST(LevelProgressTest, WinsKeepTheQuickestTimeOfEachLevel) {
    auto store = engine::SettingsStore::inMemory();
    // Works on the store it is given rather than on a copy, so the tests can read its writes
    // through the store, and the store has to outlive it.
    LevelProgress progress(*store);
    EXPECT_FALSE(progress.isWon(3)) << "a fresh store: never won";
    struct Case {
        int frames;
        bool newBest;
        int best;
    };
    // In sequence on level 3: the first win, a slower one, a tie, a quicker one.
    for (const Case& c : {Case{1500, true, 1500}, Case{1800, false, 1500}, Case{1500, false, 1500},
                          Case{900, true, 900}}) {
        // Each pass meets the best left by the one before. A tie at 1500 is no new best: only
        // fewer frames count.
        LevelProgress::Win win = progress.recordWin(3, c.frames, 0);
        EXPECT_EQ(win.frames, c.frames);
        EXPECT_EQ(win.newBest, c.newBest) << c.frames;
        EXPECT_EQ(win.bestFrames, c.best) << c.frames;
        EXPECT_EQ(store->getInt("level3BestFrames", 0), c.best) << c.frames;
    }
    EXPECT_TRUE(progress.isWon(3));
    EXPECT_FALSE(progress.isWon(4)) << "one level's win is its own";
    // Compares the whole store, so asking about level 4 or recording the slower wins must not have
    // left any other key.
    EXPECT_EQ(store->values(), (nlohmann::json{{"level3BestFrames", 900}, {"level3Stars", 3}}));
}

TEST(LevelProgressTest, StarsCountTheLivesKeptAndTheStoreKeepsTheMost) {
    struct Lost {
        int livesLost;
        int stars;
    };
    // Three stars less one per life lost, held between 1 and 3: five lost still gives 1, and a
    // count of -1 gives no more than 3.
    for (const Lost& c : {Lost{0, 3}, Lost{1, 2}, Lost{2, 1}, Lost{5, 1}, Lost{-1, 3}}) {
        EXPECT_EQ(LevelProgress::starsFor(c.livesLost), c.stars) << c.livesLost;
    }
    auto store = engine::SettingsStore::inMemory();
    LevelProgress progress(*store);
    EXPECT_EQ(progress.bestStars(6), 0) << "never won";
    struct Win {
        int livesLost;
        int stars;
        int best;
    };
    // In sequence on level 6: fewer stars than the best keep the best.
    for (const Win& c : {Win{2, 1, 1}, Win{0, 3, 3}, Win{1, 2, 3}}) {
        // The time is the same in every pass, so the stars must be kept on their own merit and not
        // only along with a quicker time.
        LevelProgress::Win win = progress.recordWin(6, 1000, c.livesLost);
        EXPECT_EQ(win.stars, c.stars);
        EXPECT_EQ(win.bestStars, c.best);
        EXPECT_EQ(store->getInt("level6Stars", 0), c.best);
    }
}

// A settings file from before stars were kept has a best time and no stars: one star. A stored
// count that is no count of stars (an edit) reads as one too, and a better win replaces it.
TEST(LevelProgressTest, OldOrEditedFilesReadAsOneStarForAWonLevel) {
    // Null stands for no stars key at all: neither branch below stores anything for it.
    for (const nlohmann::json& stored :
         {nlohmann::json(nullptr), nlohmann::json(0), nlohmann::json(4), nlohmann::json(true)}) {
        auto store = engine::SettingsStore::inMemory();
        // The best time is what marks the level as won; without it a star count is ignored, as the
        // end of this test shows.
        store->setInt("level2BestFrames", 700);
        if (stored.is_number_integer()) {
            store->setInt("level2Stars", stored.get<int>());
        } else if (stored.is_boolean()) {
            store->setBool("level2Stars", true);
        }
        LevelProgress progress(*store);
        EXPECT_EQ(progress.bestStars(2), 1) << stored;
        // At 800 frames this win is slower than the stored 700, yet its two stars replace the one:
        // time and stars improve separately.
        EXPECT_EQ(progress.recordWin(2, 800, 1).bestStars, 2) << stored;
        EXPECT_EQ(store->getInt("level2Stars", 0), 2) << stored;
    }
    auto store = engine::SettingsStore::inMemory();
    store->setInt("level2Stars", 3);
    EXPECT_EQ(LevelProgress(*store).bestStars(2), 0) << "stars without a win are no win";
}

TEST(LevelProgressTest, StoredValuesThatAreNoTimeReadAsNeverWonAndGiveWayToAWin) {
    for (const nlohmann::json& stored :
         {nlohmann::json(0), nlohmann::json(-40), nlohmann::json(true), nlohmann::json("fast"),
          nlohmann::json(12.5)}) {
        auto store = engine::SettingsStore::inMemory();
        // Picks the setter by the kind of value, so a number, a switch and a fraction each reach
        // the store as their own type.
        if (stored.is_number_integer()) {
            store->setInt("level2BestFrames", stored.get<int>());
        } else if (stored.is_boolean()) {
            store->setBool("level2BestFrames", stored.get<bool>());
        } else if (stored.is_number_float()) {
            store->setFloat("level2BestFrames", stored.get<float>());
        }
        LevelProgress progress(*store);
        EXPECT_FALSE(progress.isWon(2)) << stored;
        // Compared as plain numbers, 0 and -40 would beat every real time and never be replaced,
        // so they have to be ruled out before the comparison.
        EXPECT_TRUE(progress.recordWin(2, 700, 0).newBest) << stored;
        EXPECT_EQ(progress.bestFrames(2), 700) << stored;
    }
}

TEST(LevelProgressTest, NumbersThatNameNoLevelStoreNothing) {
    auto store = engine::SettingsStore::inMemory();
    LevelProgress progress(*store);
    // The numbers just outside the table on both sides, and a negative one: levels run from 1 to
    // kLevelCount.
    for (int level : {0, coopdash::kLevelCount + 1, -1}) {
        progress.recordWin(level, 100, 0);
        EXPECT_FALSE(progress.isWon(level)) << level;
    }
    EXPECT_TRUE(store->values().empty());
    // Comes after the check for an empty store, because level 1 exists and this win is recorded.
    // Raising 0 to 1 frame keeps it apart from the 0 that reads as never won.
    EXPECT_EQ(progress.recordWin(1, 0, 0).frames, 1) << "a win takes at least a frame";
}

TEST(LevelProgressTest, ClockTextShowsMinutesAndWholeSeconds) {
    struct Case {
        int frames;
        const char* text;
    };
    // Sixty frames make a second and parts are dropped: 59 is still 0:00, and 43500 / 60 = 725 s
    // is 12:05. Minutes run on past 59 without hours, and a negative count shows as zero.
    for (const Case& c : {Case{0, "0:00"}, Case{59, "0:00"}, Case{60, "0:01"}, Case{1440, "0:24"},
                          Case{3599, "0:59"}, Case{3600, "1:00"}, Case{43500, "12:05"},
                          Case{216000, "60:00"}, Case{-5, "0:00"}}) {
        EXPECT_EQ(LevelProgress::clockText(c.frames), c.text) << c.frames;
    }
}

} // namespace

namespace {

// Unlocking and the next level, from the stored level the end panel reads.
TEST(LevelProgressTest, UnlocksTheLevelAfterAndNamesTheNextWhileTheTableHasOne) {
    struct Case {
        int level;
        bool unlocks; // whether unlockAfter stores anything
        std::optional<int> next;
    };
    const int last = coopdash::kLevelCount;
    // After the last level the two answers differ: the number above it is still unlocked, but
    // there is no next level to start. For INT_MAX neither applies, as no number follows it.
    for (const Case& c : {Case{0, true, 1}, Case{1, true, 2}, Case{last - 1, true, last},
                          Case{last, true, std::nullopt}, Case{INT_MAX, false, std::nullopt}}) {
        // A store of its own for each case, so its size counts just what this one unlock wrote.
        auto store = engine::SettingsStore::inMemory();
        LevelProgress progress(*store);
        EXPECT_EQ(progress.unlockAfter(c.level), c.unlocks) << c.level;
        EXPECT_EQ(store->values().size(), c.unlocks ? 1u : 0u) << c.level;
        // Asked only where something was unlocked, which also keeps INT_MAX + 1, an overflow, from
        // being computed.
        if (c.unlocks) {
            EXPECT_TRUE(progress.isUnlocked(c.level + 1)) << c.level;
        }
        EXPECT_EQ(LevelProgress::nextLevel(c.level), c.next) << c.level;
    }
    auto store = engine::SettingsStore::inMemory();
    LevelProgress fresh(*store);
    // Level 1 is open with nothing stored; level 2 needs an unlock first.
    EXPECT_TRUE(fresh.isUnlocked(1));
    EXPECT_FALSE(fresh.isUnlocked(2));
    EXPECT_EQ(fresh.playedLevel(), 0) << "none stored";
    // Stored after the progress object was made: playedLevel must read the store at each call and
    // not remember the earlier 0.
    store->setInt("levelSelect", 5);
    EXPECT_EQ(fresh.playedLevel(), 5);
}

} // namespace
