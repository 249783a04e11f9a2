// The cues of a level: the egg's caption and the marks where the chicken comes back.

#include "actors/ActorConventions.h"
#include "game/level/ExpectedLevels.h"
#include "game/level/LevelFixture.h"
#include "platform/widgets/BitmapLabel.h"

#include <algorithm>

namespace {

using coopdash::TAG_COMEBACK_MARK;
using coopdash::TAG_EGG_CAPTION;
using engine::Node;
using engine::Vec2;

class CuesTest : public LevelTest {
protected:
    engine::BitmapLabel* caption() {
        return dynamic_cast<engine::BitmapLabel*>(child(TAG_EGG_CAPTION));
    }
    std::vector<Node*> marks() {
        std::vector<Node*> found;
        for (Node* node : layer->getChildren()) {
            if (node->getTag() == TAG_COMEBACK_MARK) {
                found.push_back(node);
            }
        }
        return found;
    }
    // Lays an egg at `at`, draws the surprise (and in level 2 the weather) as asked and lets
    // the chicken take the egg. Returns the draw that follows.
    long takeEgg(Vec2 at, long surprises, long surprise, long weather = -1) {
        coopdash::Egg* egg = layEgg();
        EXPECT_NE(egg, nullptr);
        if (egg == nullptr) {
            return 0;
        }
        egg->setPosition(at);
        std::vector<long> draws = seedWhere([&](const std::vector<long>& d) {
            return d[0] % surprises == surprise && (weather < 0 || d[1] % 4 == weather);
        });
        begin(chicken(), egg);
        return draws[weather < 0 ? 1 : 2];
    }
};

// Level 3's outcomes are 0 slowed birds, 1 shield, 2 extra life; level 2 has 2 the weather and
// 3 the extra life.
TEST_F(CuesTest, AnEggThatGaveSomethingSaysWhatAndOneThatGaveNothingSaysNothing) {
    struct Case {
        const char* name;
        int level;
        std::function<void()> before;
        long surprises, surprise, weather;
        const char* caption; // null: none
    };
    auto nothing = [] {};
    auto unshielded = [this] { layer->chickenNotInvicible(0); };
    auto lifeLost = [this] {
        loseLife();
        layer->chickenRebirth(0);
    };
    auto slowed = [this] {
        seedFirstDraw(3, 0);
        layer->eggSurprise();
    };
    const Case cases[] = {
        {"shield", 3, unshielded, 3, 1, -1, "Shield"},
        {"shield while shielded", 3, nothing, 3, 1, -1, nullptr},
        {"extra life", 3, lifeLost, 3, 2, -1, "Extra life"},
        {"extra life at full lives", 3, nothing, 3, 2, -1, nullptr},
        {"slowed birds", 3, nothing, 3, 0, -1, "Birds slowed"},
        {"slowed birds while slowed", 3, slowed, 3, 0, -1, nullptr},
        {"weather that changes", 2, nothing, 4, 2, 0, "Weather change"},
        {"weather that stays hidden", 2, nothing, 4, 2, 3, nullptr},
        {"extra life in level 2", 2, lifeLost, 4, 3, -1, "Extra life"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.level);
        c.before();
        long next = takeEgg({100, 200}, c.surprises, c.surprise, c.weather);
        EXPECT_EQ(lrand48(), next) << "the caption draws nothing";
        if (c.caption == nullptr) {
            EXPECT_EQ(child(TAG_EGG_CAPTION), nullptr);
            continue;
        }
        ASSERT_NE(caption(), nullptr);
        EXPECT_EQ(caption()->getString(), c.caption);
        EXPECT_EQ(caption()->fontFile(), "fonts/futura-48.fnt");
        EXPECT_EQ(caption()->getPhysicsBody(), nullptr);
        EXPECT_EQ(caption()->getPosition(), (Vec2{100, 214}));
    }
}

TEST_F(CuesTest, ACaptionRisesFadesAndGoes) {
    start(3);
    layer->chickenNotInvicible(0);
    takeEgg({100, 200}, 3, 1);
    ASSERT_NE(caption(), nullptr);
    frames(30); // held fully shown for 0.5 s while it rises fast, easing out
    EXPECT_GT(caption()->getPositionY(), 240);
    EXPECT_EQ(caption()->getOpacity(), 255);
    frames(24);
    EXPECT_LT(caption()->getOpacity(), 128);
    EXPECT_NEAR(caption()->getPositionY(), 250, 0.5);
    frames(18);
    EXPECT_EQ(child(TAG_EGG_CAPTION), nullptr);
}

TEST_F(CuesTest, ACaptionStaysInsideTheScreen) {
    struct Case {
        Vec2 egg;
    };
    for (const Case& c : {Case{{3, 300}}, Case{{268, 300}}, Case{{136, 470}}}) {
        SCOPED_TRACE(testing::PrintToString(c.egg));
        start(3);
        layer->chickenNotInvicible(0);
        takeEgg(c.egg, 3, 1);
        ASSERT_NE(caption(), nullptr);
        frames(72 - 1); // its last frame, where it has risen furthest
        engine::Size size = caption()->getContentSize();
        Vec2 at = caption()->getPosition();
        float halfW = size.width * caption()->getScaleX() / 2;
        float halfH = size.height * caption()->getScaleY() / 2;
        EXPECT_GE(at.x - halfW, 0);
        EXPECT_LE(at.x + halfW, 272);
        EXPECT_LE(at.y + halfH, 480);
    }
}

// The spot is drawn only as the chicken comes back, so every spot the level has is marked. A
// second lost life shows the same marks again, each from where the first began.
TEST_F(CuesTest, ALostLifeMarksWhereTheChickenComesBackFromShortlyBeforeItDoes) {
    for (int level : {1, 3, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const ExpectedLevel& want = expectedLevels()[static_cast<std::size_t>(level - 1)];
        start(level);
        chicken()->setPosition(136, -1000);
        frames(366); // past the starting shield
        for (coopdash::EnemyBird* each : layer->getBirds()) {
            each->unscheduleUpdate(); // keeps the birds off the chicken when it is back
        }
        std::vector<Node*> first;
        for (int loss = 1; loss <= 2; ++loss) {
            SCOPED_TRACE("lost life " + std::to_string(loss));
            loseLife();
            std::vector<Node*> shown = marks();
            ASSERT_EQ(shown.size(), want.rebirthSpots.size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i]->getPosition(), want.rebirthSpots[i]);
                EXPECT_EQ(shown[i]->getOpacity(), 0);
                EXPECT_EQ(shown[i]->getPhysicsBody(), nullptr);
            }
            if (loss == 1) {
                first = shown;
            } else {
                EXPECT_EQ(shown, first) << "the marks are kept and shown again";
            }
            frames(90); // 1.5 s before the chicken is back
            EXPECT_EQ(marks()[0]->getOpacity(), 0);
            frames(30);
            EXPECT_EQ(marks()[0]->getOpacity(), 255);
            frames(58);
            EXPECT_EQ(layer->getGameState(), Layer::CHICKEN_DOWN);
            EXPECT_EQ(marks().size(), want.rebirthSpots.size());
            frames(4); // back: the mark where it came back fades, the others are gone
            EXPECT_EQ(layer->getGameState(), Layer::PLAYING);
            ASSERT_EQ(marks().size(), 1u);
            Vec2 mark = marks()[0]->getPosition();
            EXPECT_NE(std::find(want.rebirthSpots.begin(), want.rebirthSpots.end(), mark),
                      want.rebirthSpots.end());
            EXPECT_NEAR(chicken()->getPositionX(), mark.x, 5); // it has had a few frames to move
            EXPECT_NEAR(chicken()->getPositionY(), mark.y, 5);
            EXPECT_LT(marks()[0]->getOpacity(), 255);
            frames(16);
            EXPECT_TRUE(marks().empty());
        }
    }
}

TEST_F(CuesTest, TheLastLifeMarksNothing) {
    start(1);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            layer->chickenRebirth(0);
            frames(20); // the mark where it came back fades out
            ASSERT_TRUE(marks().empty());
        }
        loseLife();
    }
    EXPECT_EQ(layer->getGameState(), Layer::GAME_OVER);
    EXPECT_TRUE(marks().empty());
}

} // namespace
