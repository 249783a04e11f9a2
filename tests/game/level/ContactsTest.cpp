// The level's contacts: birds beaten and bumped, eggs laid and taken, their surprises in play.

#include "actors/ActorConventions.h"
#include "actors/Egg.h"
#include "game/level/ExpectedLevels.h"
#include "game/level/LevelFixture.h"
#include "platform/Sprite.h"

namespace {

using coopdash::TAG_DEATH_BOND;
using coopdash::TAG_DEFEND;
using coopdash::TAG_EGG;
using engine::Node;
using engine::Vec2;

using Sounds = std::vector<std::string>;

// Each test starts a level through the LevelTest fixture, then drives meetings by hand with begin
// and separate, or lets frames run. Reading sounds() also empties the record, so a bare call to it
// discards what the set-up played.
class ContactsTest : public LevelTest {
protected:
    // Finds the eagle by its class name among the layer's children. The result is null in a level
    // without one, so callers check it before use.
    Node* eagle() {
        for (Node* node : layer->getChildren()) {
            if (std::string(node->className()) == "Eagle") {
                return node;
            }
        }
        return nullptr;
    }
};

// The result hangs on the chicken's height over the bird when they part. More than 12 above beats
// the bird, more than 12 below costs a life unless the chicken is invincible, and anything
// between, both limits included, is a bump.
TEST_F(ContactsTest, HowFarAboveTheBirdTheChickenPartsDecidesTheMeeting) {
    enum Outcome { Bump, Defeat, LifeLost, Nothing };
    struct Case {
        float above;
        bool invincible;
        Outcome outcome;
    };
    // The heights sit on each limit and just past it: 12 is still a bump while 12.5 is a defeat.
    // The invincible 12.5 case shows that a shield does not stop the chicken from winning.
    for (const Case& c : {Case{12, false, Bump}, Case{12.5f, true, Defeat}, Case{-12, false, Bump},
                          Case{-12.5f, true, Nothing}, Case{-12.5f, false, LifeLost}}) {
        // A contact can name its two bodies in either order, and the outcome must be the same for
        // both.
        for (bool chickenFirst : {true, false}) {
            SCOPED_TRACE("above " + std::to_string(c.above) + (c.invincible ? " invincible" : "") +
                         (chickenFirst ? ", chicken as A" : ", chicken as B"));
            start(3);
            // A level starts with the chicken shielded. Calling the scheduled callback by hand
            // ends the shield without running its time.
            if (!c.invincible) {
                layer->chickenNotInvicible(0);
            }
            Node* target = bird(1);
            chicken()->setPosition(target->getPositionX(), target->getPositionY() + c.above);
            // No contact begin is sent, because the meeting is decided at separation alone.
            chickenFirst ? separate(chicken(), target) : separate(target, chicken());
            EXPECT_EQ(layer->getBirds().size(), c.outcome == Defeat ? 2u : 3u);
            EXPECT_EQ(layer->getBirdsLeft(), c.outcome == Defeat ? 7 : 8);
            EXPECT_EQ(layer->getLives(), c.outcome == LifeLost ? 2 : 3);
            Sounds want = c.outcome == Bump       ? Sounds{"sounds/whenHit.wav"}
                          : c.outcome == Defeat   ? Sounds{"sounds/whenWin.wav"}
                          : c.outcome == LifeLost ? Sounds{"sounds/whenLose.wav"}
                                                  : Sounds{};
            EXPECT_EQ(sounds(), want);
        }
    }
}

TEST_F(ContactsTest, TheEagleCannotBeBeatenButCanHitTheChicken) {
    start(7);
    Node* theEagle = eagle();
    ASSERT_NE(theEagle, nullptr);
    theEagle->setPositionY(300);
    // At 20 above, an ordinary bird would be beaten; the eagle only gives the bump sound and the
    // count stays at 10.
    partAt(theEagle, 20);
    EXPECT_EQ(theEagle->getParent(), layer);
    EXPECT_EQ(layer->getBirdsLeft(), 10);
    EXPECT_EQ(sounds(), Sounds{"sounds/whenHit.wav"});

    // The starting shield has to go first, or a hit from below would cost nothing.
    layer->chickenNotInvicible(0);
    partAt(theEagle, -20);
    EXPECT_EQ(layer->getLives(), 2);
    EXPECT_EQ(layer->getGameState(), Layer::CHICKEN_DOWN);
}

TEST_F(ContactsTest, PairsWithoutTheChickenChangeNothing) {
    start(3);
    coopdash::Egg* egg = layEgg(0);
    ASSERT_NE(egg, nullptr);
    // Laying the egg meant beating a bird, which leaves sounds and delegate calls behind. Both
    // records are emptied so that the checks below see only the pairs that follow.
    sounds();
    delegate.calls.clear();
    EXPECT_TRUE(begin(bird(0), bird(1)));
    separate(bird(0), bird(1));
    EXPECT_TRUE(begin(egg, bird(0)));
    separate(bird(0), egg);
    EXPECT_TRUE(begin(chicken(), bird(0))); // a bird is not picked up
    separate(chicken(), egg);               // the egg is taken at contact begin, not here
    // One of the three birds was beaten to lay the egg, so two birds and one egg is the unchanged
    // state.
    EXPECT_EQ(layer->getBirds().size(), 2u);
    EXPECT_EQ(layer->getEggs().size(), 1u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(ContactsTest, ABeatenBirdLeavesADeathBondAndSometimesAnEggWithItsVelocity) {
    start(3);
    Node* beaten = bird(1);
    // Position and velocity are fixed before the bird is beaten, since egg and death bond are
    // compared with them afterwards.
    Vec2 at = beaten->getPosition();
    beaten->getPhysicsBody()->setVelocity({40, 70});
    coopdash::Egg* egg = layEgg(1);
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->getPosition(), at);
    EXPECT_EQ(egg->getPhysicsBody()->getVelocity(), (Vec2{40, 70}));
    EXPECT_EQ(egg->getTag(), TAG_EGG);
    EXPECT_EQ(egg->getLocalZOrder(), -1);
    EXPECT_EQ(egg->getParent(), layer);
    // The level began with 8 birds to beat, so a single report of 7 is due.
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"onGamePlaying 7"});
    EXPECT_TRUE(layer->isScheduled(&Layer::addABird));

    Node* bond = child(TAG_DEATH_BOND);
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->getPosition(), at);
    EXPECT_EQ(bond->getLocalZOrder(), 0);
    // The burst lasts 0.6 s, or 36 frames at 60 a second: it is still there after 30 frames and
    // gone after 40.
    frames(30);
    EXPECT_EQ(child(TAG_DEATH_BOND), bond);
    frames(10);
    EXPECT_EQ(child(TAG_DEATH_BOND), nullptr);
}

// Each burst plays its three pictures where its bird was beaten, whatever the others do; one
// that has ended is shown again for the next bird, never one still playing.
TEST_F(ContactsTest, EveryDeathBondPlaysInFullWhereItsBirdWasBeaten) {
    start(3);
    // The cast is to a reference, so a node that is not a sprite throws instead of giving a null
    // pointer.
    auto picture = [](Node* node) { return dynamic_cast<engine::Sprite&>(*node).pictureName(); };
    auto bonds = [this] {
        std::vector<Node*> found;
        for (Node* node : layer->getChildren()) {
            if (node->getTag() == TAG_DEATH_BOND) {
                found.push_back(node);
            }
        }
        return found;
    };
    Vec2 firstAt = bird(0)->getPosition();
    defeatBird(0);
    ASSERT_EQ(bonds().size(), 1u);
    Node* first = bonds()[0];
    frames(15); // 0.25 s: its second picture
    // Beating a bird takes it out of the list, so index 0 now means the next bird. Its position is
    // read before each defeat, as birds move while frames run.
    Vec2 secondAt = bird(0)->getPosition();
    defeatBird(0);
    ASSERT_EQ(bonds().size(), 2u);
    Node* second = bonds()[1];
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getPosition(), secondAt);
    EXPECT_EQ(picture(second), "image/3.png");
    EXPECT_EQ(first->getPosition(), firstAt);
    EXPECT_EQ(picture(first), "image/2.png");
    // The first burst is now 15 + 22 = 37 frames old, past its 36, while the second is at 22.
    frames(22); // the first has ended (0.6 s), the second is at its second picture
    EXPECT_EQ(bonds(), std::vector<Node*>{second});
    EXPECT_EQ(picture(second), "image/2.png");
    Vec2 thirdAt = bird(0)->getPosition();
    defeatBird(0);
    ASSERT_EQ(bonds().size(), 2u);
    Node* third = bonds()[1];
    EXPECT_EQ(third, first) << "the ended burst is shown again";
    EXPECT_EQ(third->getPosition(), thirdAt);
    EXPECT_EQ(picture(third), "image/3.png");
    // The second burst reaches 22 + 14 = 36 frames and ends. The third, started when the second
    // was at 22, is at 14.
    frames(14); // the second ends; the third is at its second picture
    EXPECT_EQ(bonds(), std::vector<Node*>{third});
    EXPECT_EQ(picture(third), "image/2.png");
    frames(22);
    EXPECT_TRUE(bonds().empty());
}

TEST_F(ContactsTest, NoThirdEggIsLaidButTheDrawIsStillMade) {
    start(3);
    ASSERT_NE(layEgg(0), nullptr);
    ASSERT_NE(layEgg(0), nullptr);
    // Seeds the generator so that the first draw leaves 3 when divided by 5, the value that lays
    // an egg. The returned list starts with that draw, so finding draws[1] next proves that
    // exactly one was used.
    std::vector<long> draws = seedFirstDraw(5, 3);
    defeatBird(0);
    EXPECT_EQ(layer->getEggs().size(), 2u);
    EXPECT_EQ(lrand48(), draws[1]);
}

TEST_F(ContactsTest, TheChickenPicksUpALyingEggAndGetsASurprise) {
    start(3);
    for (bool chickenFirst : {true, false}) {
        coopdash::Egg* egg = layEgg(0);
        ASSERT_NE(egg, nullptr);
        sounds();
        std::vector<long> draws = seedFirstDraw(3, 2); // an extra life, at three lives: nothing
        // An egg is taken as the contact begins, unlike a bird, which is decided at separation.
        EXPECT_TRUE(chickenFirst ? begin(chicken(), egg) : begin(egg, chicken()));
        EXPECT_TRUE(layer->getEggs().empty());
        EXPECT_EQ(child(TAG_EGG), nullptr);
        EXPECT_EQ(sounds(), Sounds{"sounds/whenGetEgg.wav"});
        EXPECT_EQ(lrand48(), draws[1]) << "one draw for the surprise";
    }

    // The tag alone does not make an egg one that can be picked up: this one is missing from the
    // layer's eggs, so it stays and no sound plays.
    auto* stray = coopdash::Egg::create(); // tagged as an egg but never laid
    layer->addChild(stray, -1, TAG_EGG);
    EXPECT_TRUE(begin(chicken(), stray));
    EXPECT_EQ(stray->getParent(), layer);
    EXPECT_TRUE(sounds().empty());
}

// The outcome of each value of the surprise draw, in a level with three outcomes and in level 2.
TEST_F(ContactsTest, SurpriseOutcomesFollowTheDraw) {
    // After the level come the number of outcomes and the remainder that selects each one. Level 2
    // has the weather at 2, which moves the extra life to 3.
    struct Case {
        int level;
        long draws;
        long shield;
        long slow;
        long life;
    };
    for (const Case& c : {Case{1, 3, 1, 0, 2}, Case{2, 4, 1, 0, 3}, Case{8, 3, 1, 0, 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        start(c.level);
        // With the starting shield gone, a shield seen below can only come from the surprise.
        layer->chickenNotInvicible(0);
        seedFirstDraw(c.draws, c.shield);
        layer->eggSurprise();
        EXPECT_TRUE(layer->isInvincible());
        EXPECT_TRUE(child(TAG_DEFEND)->isVisible());
        EXPECT_TRUE(layer->isScheduled(&Layer::chickenNotInvicible));

        seedFirstDraw(c.draws, c.life);
        layer->eggSurprise();
        EXPECT_EQ(layer->getLives(), 3);
        EXPECT_TRUE(delegate.calls.empty()) << "no report at three lives";
        // The lost life makes its own reports, which are cleared so that only the one for the
        // regained life is compared.
        loseLife();
        delegate.calls.clear();
        seedFirstDraw(c.draws, c.life);
        layer->eggSurprise();
        EXPECT_EQ(layer->getLives(), 3);
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"showLifes 3"});

        seedFirstDraw(c.draws, c.slow);
        layer->eggSurprise();
        EXPECT_FALSE(layer->areBirdsAtFullSpeed());
        for (coopdash::EnemyBird* each : layer->getBirds()) {
            EXPECT_TRUE(each->isSlowed());
        }
    }
}

TEST_F(ContactsTest, SlowedBirdsIncludeThoseSpawnedDuringTheSpellAndRecoverAfterTenSeconds) {
    start(4);
    chicken()->setPosition(136, -1000); // out of every bird's way
    seedFirstDraw(3, 0);
    layer->eggSurprise();
    // Spawns a bird by hand in the middle of the spell; it joins the list last, as bird 2.
    layer->addABird(0);
    ASSERT_EQ(layer->getBirds().size(), 3u);
    EXPECT_TRUE(bird(2)->isSlowed());
    // 594 frames are 9.9 s and the next 12 reach 10.1 s, so the two checks enclose the ten-second
    // end.
    frames(594);
    EXPECT_TRUE(bird(0)->isSlowed());
    frames(12);
    EXPECT_TRUE(layer->areBirdsAtFullSpeed());
    for (coopdash::EnemyBird* each : layer->getBirds()) {
        EXPECT_FALSE(each->isSlowed());
    }
}

TEST_F(ContactsTest, ASurpriseShieldWhileAnotherIsPendingEndsWithTheFirst) {
    start(3);
    chicken()->setPosition(136, -1000);
    frames(120);
    seedFirstDraw(3, 1);
    layer->eggSurprise();
    // 120 + 234 = 354 frames, just short of the first shield's 6 s. The 12 after that pass it,
    // though the surprise came only about 4 s earlier: it does not put off the pending end.
    frames(234); // 5.9 s after set-up
    EXPECT_TRUE(layer->isInvincible());
    frames(12);
    EXPECT_FALSE(layer->isInvincible());
    EXPECT_FALSE(child(TAG_DEFEND)->isVisible());
}

TEST_F(ContactsTest, LevelTwosSurpriseCanChangeTheWeather) {
    start(2);
    std::vector<long> draws = seedFirstDraw(4, 2); // the weather outcome, then the weather's draw
    layer->eggSurprise();
    // The second draw is whatever the seed gave, so the expected weather is worked out from it. A
    // remainder of 3 shows no effect.
    long shown = draws[1] % 4;
    EXPECT_EQ(child(coopdash::TAG_SNOW)->isVisible(), shown == 0);
    EXPECT_EQ(child(coopdash::TAG_FIREWORKS)->isVisible(), shown == 1);
    EXPECT_EQ(child(coopdash::TAG_RAIN)->isVisible(), shown == 2);
    EXPECT_EQ(lrand48(), draws[2]);
}

TEST_F(ContactsTest, WeatherChangeShowsAtMostOneEffect) {
    start(2);
    struct Case {
        long draw;
        bool snow, fireworks, rain;
    };
    // All cases run in one level, so each starts from the weather before it: the first 3 must hide
    // the rain, the second finds nothing to hide, and the last 0 must bring the snow back.
    for (const Case& c : {Case{0, true, false, false}, Case{1, false, true, false},
                          Case{2, false, false, true}, Case{3, false, false, false},
                          Case{3, false, false, false}, Case{0, true, false, false}}) {
        std::vector<long> draws = seedFirstDraw(4, c.draw);
        layer->weatherChange();
        EXPECT_EQ(child(coopdash::TAG_SNOW)->isVisible(), c.snow) << c.draw;
        EXPECT_EQ(child(coopdash::TAG_FIREWORKS)->isVisible(), c.fireworks) << c.draw;
        EXPECT_EQ(child(coopdash::TAG_RAIN)->isVisible(), c.rain) << c.draw;
        EXPECT_EQ(lrand48(), draws[1]);
    }
}

TEST_F(ContactsTest, AChickenDroppedOnABirdBeatsItThroughThePhysicsWorld) {
    start(1);
    // A fixed seed makes the run's random draws the same each time.
    srand48(7);
    Node* target = bird();
    target->setPosition(136, 200);
    target->getPhysicsBody()->setVelocity({0, 0});
    chicken()->setPosition(136, 240);
    chicken()->getPhysicsBody()->setVelocity({0, -300});
    // Stops at the first frame in which the count drops, before a replacement bird can fill the
    // list again. After 60 frames without a defeat it gives up and the checks fail.
    for (int frame = 0; frame < 60 && layer->getBirdsLeft() == 3; ++frame) {
        frames(1);
    }
    EXPECT_EQ(layer->getBirdsLeft(), 2);
    EXPECT_TRUE(layer->getBirds().empty());
}

} // namespace
