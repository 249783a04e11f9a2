// Lives in play: a lost life, the rebirth and its spot, the last life, a win only while playing.

#include "actors/ActorConventions.h"
#include "game/level/ExpectedLevels.h"
#include "game/level/LevelFixture.h"

#include <algorithm>

namespace {

using coopdash::TAG_DEATH_BOND;
using coopdash::TAG_DEFEND;
using engine::Vec2;
using Calls = std::vector<std::string>;

class LivesTest : public LevelTest {};

TEST_F(LivesTest, ALostLifeSendsTheChickenBelowTheScreenUntilItsRebirth) {
    start(3);
    chicken()->setPosition(136, -1000); // out of the way while the starting shield runs out
    frames(366);
    sounds();
    Vec2 hit = bird()->getPosition() - Vec2{0, 20};
    loseLife();
    EXPECT_EQ(layer->getLives(), 2);
    EXPECT_EQ(layer->getGameState(), Layer::CHICKEN_DOWN);
    EXPECT_EQ(chicken()->getPosition(), (Vec2{136, -50}));
    EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity(), (Vec2{0, 0}));
    EXPECT_EQ(chicken()->getParent(), layer);
    ASSERT_NE(child(TAG_DEATH_BOND), nullptr);
    EXPECT_EQ(child(TAG_DEATH_BOND)->getPosition(), hit);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/whenLose.wav"});
    EXPECT_EQ(delegate.calls, Calls{"showLifes 2"});

    frames(178);
    EXPECT_EQ(layer->getGameState(), Layer::CHICKEN_DOWN);
    EXPECT_LT(chicken()->getPositionY(), -50);
    frames(4);
    EXPECT_EQ(layer->getGameState(), Layer::PLAYING);
    EXPECT_TRUE(layer->isInvincible());
    EXPECT_TRUE(child(TAG_DEFEND)->isVisible());
    EXPECT_GT(chicken()->getPositionY(), 150);
    EXPECT_EQ(delegate.calls, Calls{"showLifes 2"}) << "a rebirth reports nothing";
    frames(354);
    EXPECT_TRUE(layer->isInvincible());
    frames(12);
    EXPECT_FALSE(layer->isInvincible());
}

TEST_F(LivesTest, ARebirthShieldEndsWithAnInvulnerabilityAlreadyPending) {
    start(2);
    loseLife(); // the starting shield's timer still runs, due 6 s after set-up
    frames(182);
    EXPECT_TRUE(layer->isInvincible());
    frames(172); // 5.9 s
    EXPECT_TRUE(layer->isInvincible());
    frames(12);
    EXPECT_FALSE(layer->isInvincible());
}

TEST_F(LivesTest, TheChickenIsRebornAtTheDrawnSpotOfItsLevel) {
    struct Case {
        int level;
        long k; // the draw modulo the number of spots; -1: one spot, no draw
    };
    for (const Case& c : {Case{1, -1}, Case{2, 1}, Case{3, 3}, Case{3, 1}, Case{5, 1}, Case{6, 2},
                          Case{7, 2}, Case{9, 0}}) {
        const ExpectedLevel& want = expectedLevels()[static_cast<std::size_t>(c.level - 1)];
        SCOPED_TRACE("level " + std::to_string(c.level) + " k " + std::to_string(c.k));
        start(c.level);
        loseLife();
        long spots = static_cast<long>(want.rebirthSpots.size());
        std::vector<long> draws = seedFirstDraw(spots, c.k < 0 ? 0 : c.k);
        chicken()->getPhysicsBody()->setVelocity({30, -780}); // three seconds of falling
        layer->chickenRebirth(0);
        EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity(), (Vec2{0, 0}));
        EXPECT_EQ(chicken()->getPosition(),
                  want.rebirthSpots[static_cast<std::size_t>(c.k < 0 ? 0 : c.k)]);
        EXPECT_EQ(lrand48(), draws[c.k < 0 ? 0 : 1]);
    }
}

TEST_F(LivesTest, TheLastLifeReportsNoLivesThenTheEndWithTheBirdsLeft) {
    start(3);
    for (int i = 0; i < 4; ++i) {
        if (layer->getBirds().empty()) {
            layer->addABird(0);
        }
        defeatBird();
    }
    layer->addABird(0);
    delegate.calls.clear();
    sounds();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            layer->chickenRebirth(0); // the pending rebirth timer stays, due after the first loss
        }
        loseLife();
    }
    EXPECT_EQ(delegate.calls, (Calls{"showLifes 2", "showLifes 1", "showLifes 0", "onGameEnd 4"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sounds/whenLose.wav", "sounds/whenLose.wav",
                                                  "sounds/whenGameOver.wav"}));
    EXPECT_EQ(layer->getGameState(), Layer::GAME_OVER);
    EXPECT_EQ(chicken()->getParent(), nullptr);
    EXPECT_FALSE(layer->isAccelerometerEnabled());

    frames(240); // the rebirth still pending from the first loss must not revive the level
    EXPECT_EQ(layer->getGameState(), Layer::GAME_OVER);
    EXPECT_EQ(chicken()->getParent(), nullptr);
    EXPECT_TRUE(layer->onTouchBegan({}));
    EXPECT_TRUE(sounds().empty());
}

TEST_F(LivesTest, TheLevelIsWonOnlyByADefeatWhilePlaying) {
    start(1);
    defeatBird();
    layer->addABird(0);
    defeatBird();
    layer->addABird(0);
    loseLife();
    layer->addABird(0);
    defeatBird(1); // the third, with the chicken down: no win
    EXPECT_EQ(layer->getBirdsLeft(), 0);
    EXPECT_EQ(layer->getGameState(), Layer::CHICKEN_DOWN);
    layer->chickenRebirth(0);
    ASSERT_TRUE(child(TAG_DEFEND)->isVisible());
    delegate.calls.clear();
    layer->unschedule(&Layer::addABird); // as if the earlier defeats' timer had run out
    defeatBird();
    EXPECT_EQ(layer->getBirdsLeft(), -1);
    EXPECT_EQ(layer->getGameState(), Layer::WON);
    EXPECT_EQ(delegate.calls, (Calls{"onGamePlaying -1", "onGameWin"}));
    EXPECT_EQ(chicken()->getParent(), nullptr);
    EXPECT_FALSE(child(TAG_DEFEND)->isVisible()) << "the shield leaves with the chicken";
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    // The winning defeat still started the spawn timer.
    EXPECT_TRUE(layer->isScheduled(&Layer::addABird));
    chicken()->setPosition(-20, 100); // let go: the level no longer wraps or steers it
    frames(182);
    EXPECT_EQ(layer->getBirds().size(), 1u);
    EXPECT_EQ(delegate.calls, (Calls{"onGamePlaying -1", "onGameWin"}));
    EXPECT_EQ(chicken()->getPosition(), (Vec2{-20, 100}));
    EXPECT_FALSE(child(TAG_DEFEND)->isVisible());
}

// A bird comes down on the chicken while a second one touches it, beside it on the ground or
// under it: moving the chicken out of sight ends the second touch too, and that costs nothing.
TEST_F(LivesTest, OneHitCostsOneLifeWhileASecondBirdTouchesTheChicken) {
    struct Case {
        const char* second;
        Vec2 offset; // of the second bird from the chicken, touching it
    };
    for (const Case& c : {Case{"beside", {19.5f, 0}}, Case{"under", {0, -24.9f}}}) {
        SCOPED_TRACE(c.second);
        start(3);
        layer->chickenNotInvicible(0);
        for (coopdash::EnemyBird* each : layer->getBirds()) {
            each->unscheduleUpdate(); // no hops or runs of their own
        }
        const Vec2 at{136, 150};
        chicken()->setPosition(at);
        chicken()->getPhysicsBody()->setVelocity({0, 0});
        bird(1)->setPosition(at + Vec2{0, 26});
        bird(1)->getPhysicsBody()->setVelocity({0, -200});
        bird(2)->setPosition(at + c.offset);
        bird(2)->getPhysicsBody()->setVelocity({0, 0});
        bird(0)->setPosition({30, 400}); // out of the way
        for (int frame = 0; frame < 30 && layer->getLives() == 3; ++frame) {
            frames(1);
        }
        frames(3);
        EXPECT_EQ(layer->getLives(), 2);
        EXPECT_EQ(layer->getGameState(), Layer::CHICKEN_DOWN);
        EXPECT_EQ(delegate.calls, Calls{"showLifes 2"});
        EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/whenLose.wav"});
        EXPECT_EQ(layer->getBirds().size(), 3u);
        long bursts = std::count_if(layer->getChildren().begin(), layer->getChildren().end(),
                                    [](engine::Node* n) { return n->getTag() == TAG_DEATH_BOND; });
        EXPECT_EQ(bursts, 1) << "no second burst below the screen";
    }
}

// The chicken, moved below the screen, parts from birds there: nothing happens until it is
// back in play, and none at all once the level has ended.
TEST_F(LivesTest, ALifeIsLostOnlyWhileTheLevelIsPlayed) {
    start(3);
    loseLife();
    sounds();
    delegate.calls.clear();
    partAt(bird(1), -20); // chicken down
    EXPECT_EQ(layer->getLives(), 2);
    EXPECT_TRUE(sounds().empty());
    layer->chickenRebirth(0);
    layer->chickenNotInvicible(0);
    partAt(bird(1), -20);
    EXPECT_EQ(layer->getLives(), 1);
    EXPECT_EQ(delegate.calls, Calls{"showLifes 1"});
}

// The shield blinks over its last 1.5 s, so the player sees it is about to end: at the start of
// a level, and after a rebirth while the starting shield's timer still runs (that timer ends the
// shield, so the blink follows it, not the rebirth). A picture only: the shield ends as before.
TEST_F(LivesTest, TheShieldBlinksOverItsLastSecondAndAHalf) {
    for (bool reborn : {false, true}) {
        start(2);
        if (reborn) {
            loseLife();
        }
        int firstDim = -1;
        int frame = 0;
        bool dimAndFullAgain = false;
        // Down for 3 s after the lost life, then shielded again until the first timer ends.
        for (; frame < 400 && (frame < 200 || layer->isInvincible()); ++frame) {
            frames(1);
            const auto opacity = child(TAG_DEFEND)->getOpacity();
            if (opacity < 255 && firstDim < 0) {
                firstDim = frame;
            }
            dimAndFullAgain = dimAndFullAgain || (firstDim >= 0 && opacity == 255);
        }
        EXPECT_NEAR(firstDim, 270, 2) << "1.5 s before the 6 s shield ends; reborn " << reborn;
        EXPECT_TRUE(dimAndFullAgain) << "it blinks; reborn " << reborn;
        EXPECT_NEAR(frame, 360, 2) << "the shield ends when it did";
        EXPECT_FALSE(child(TAG_DEFEND)->isVisible());
        EXPECT_EQ(child(TAG_DEFEND)->getOpacity(), 255) << "the next shield starts whole";
    }
}

} // namespace
