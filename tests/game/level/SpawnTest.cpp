// Spawning in play: a bird 3 s after a defeat, its drawn class and place, the cap, the timer.

#include "game/level/ExpectedLevels.h"
#include "game/level/LevelFixture.h"

namespace {

using engine::Vec2;

class SpawnTest : public LevelTest {
protected:
    // Keeps the chicken out of every contact while time runs.
    void park() { chicken()->setPosition(136, -1000); }
};

// Time is counted in frames at 60 a second, so the 3 s delay is 180 frames: nothing after 179, the
// bird on the next one.
TEST_F(SpawnTest, LevelOneBringsANewBirdThreeSecondsAfterADefeat) {
    start(1);
    defeatBird();
    park();
    frames(179);
    EXPECT_TRUE(layer->getBirds().empty());
    frames(1);
    ASSERT_EQ(layer->getBirds().size(), 1u);
    coopdash::EnemyBird* spawned = bird();
    EXPECT_STREQ(spawned->className(), "NormalBird");
    EXPECT_NEAR(spawned->getPositionX(), 136, 0.01);
    EXPECT_NEAR(spawned->getPositionY(), 290, 1);
    EXPECT_EQ(spawned->getLocalZOrder(), -2);
    EXPECT_EQ(spawned->getTag(), coopdash::TAG_BIRD);
    // A new NormalBird carries its start height, 290, as its last vertical velocity; the Red and
    // Blue birds of the next test start with 0.
    EXPECT_EQ(spawned->getLastVelocityY(), 290);
    // The level's timer makes a single call, so it is gone once that call has run.
    EXPECT_FALSE(layer->isScheduled(&Layer::addABird));
}

TEST_F(SpawnTest, ClassAndPlaceAreDrawnInThatOrderOnlyWhereThereIsAChoice) {
    struct Case {
        int level;
        int drawsBefore; // defeats to make room
        long classDraw;  // k - 1, or -1 for no draw
        long placeDraw;  // index, or -1 for no draw
        const char* className;
        Vec2 at;
        int lastVelocityY;
    };
    // In the third case the class draw is 8 modulo 10, which is draw 9 of 10, and the place draw
    // is index 3.
    for (const Case& c :
         {Case{1, 1, -1, -1, "NormalBird", {136, 290}, 290},
          Case{2, 1, -1, 1, "NormalBird", {252, 265}, 265},
          Case{3, 1, 8, 3, "RedBird", {136, 175}, 0}, Case{9, 0, 2, 1, "RedBird", {136, 375}, 0},
          Case{6, 1, 9, 0, "BlueBird", {15, 245}, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        start(c.level);
        for (int i = 0; i < c.drawsBefore; ++i) {
            defeatBird();
        }
        int places = static_cast<int>(
            expectedLevels()[static_cast<std::size_t>(c.level - 1)].spawnPlaces.size());
        // Looks for a seed whose coming draws fit the case. The index moves on only if a class is
        // drawn, so the place is read from d[1] after a class draw and from d[0] without one.
        std::vector<long> draws = seedWhere([&](const std::vector<long>& d) {
            std::size_t next = 0;
            bool ok = c.classDraw < 0 || d[next++] % 10 == c.classDraw;
            return ok && (c.placeDraw < 0 || d[next] % places == c.placeDraw);
        });
        std::size_t before = layer->getBirds().size();
        layer->addABird(0);
        ASSERT_EQ(layer->getBirds().size(), before + 1);
        // New birds go to the end of the list, so the old size is the index of the new one.
        coopdash::EnemyBird* spawned = bird(before);
        EXPECT_STREQ(spawned->className(), c.className);
        EXPECT_EQ(spawned->getPosition(), c.at);
        EXPECT_EQ(spawned->getLastVelocityY(), c.lastVelocityY);
        EXPECT_EQ(spawned->getLocalZOrder(), -2);
        std::size_t used = (c.classDraw >= 0 ? 1 : 0) + (c.placeDraw >= 0 ? 1 : 0);
        // The next number of the generator shows how many were used: one extra draw would already
        // have taken draws[used].
        EXPECT_EQ(lrand48(), draws[used]) << "draws made: " << used;
    }
}

TEST_F(SpawnTest, AFullListAddsNothingAndDrawsNothing) {
    for (int level : {2, 3}) {
        start(level);
        std::vector<long> draws = seedWhere([](const std::vector<long>&) { return true; });
        layer->addABird(0);
        EXPECT_EQ(layer->getBirds().size(), level == 2 ? 2u : 3u);
        // The first number is still to come, so the cap is checked before anything is drawn.
        EXPECT_EQ(lrand48(), draws[0]);
    }
}

TEST_F(SpawnTest, OneTimerPerLevelMakesItsCallsThreeSecondsApart) {
    for (const ExpectedLevel& level : expectedLevels()) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        start(level.number);
        defeatBird();
        park();
        // Stops three frames short of the last call, then goes three past it: with 4 calls, frame
        // 717 and frame 723.
        frames(180 * level.spawnCalls - 3);
        EXPECT_TRUE(layer->isScheduled(&Layer::addABird));
        frames(6);
        EXPECT_FALSE(layer->isScheduled(&Layer::addABird));
    }
}

TEST_F(SpawnTest, ADefeatDuringTheTimerAddsNoCalls) {
    start(3);
    defeatBird();
    park();
    frames(60);
    defeatBird();
    park();
    frames(122); // 3 s after the first defeat
    // Three birds less two defeats, plus the call at frame 180, make two. Had the second defeat
    // restarted the timer, that call would come only at frame 240.
    EXPECT_EQ(layer->getBirds().size(), 2u);
    frames(180);
    EXPECT_EQ(layer->getBirds().size(), 3u);
    // The list is full again by now, yet the timer still makes its remaining calls, up to frame
    // 720.
    frames(354); // just before the fourth call, 12 s after the first defeat
    EXPECT_TRUE(layer->isScheduled(&Layer::addABird));
    frames(6);
    EXPECT_FALSE(layer->isScheduled(&Layer::addABird));
}

TEST_F(SpawnTest, LevelsWithTwoStartingBirdsFillUpToTheirCapOfThree) {
    start(8);
    defeatBird();
    park();
    // Covers the calls at frames 180 and 360, which take the list from one bird to three.
    frames(365);
    EXPECT_EQ(layer->getBirds().size(), 3u);
}

} // namespace
