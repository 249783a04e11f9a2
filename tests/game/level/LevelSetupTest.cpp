// Every level's set-up against its expected row: chicken, scenery, flock, weather, ground.

#include "actors/ActorConventions.h"
#include "actors/EnemyBird.h"
#include "game/level/ExpectedLevels.h"
#include "game/level/LevelFixture.h"
#include "level/LevelTable.h"
#include "level/ScreenSpot.h"
#include "platform/Sprite.h"
#include "platform/View.h"
#include "platform/widgets/ParticleEffect.h"
#include "support/ScreenPixels.h"

namespace {

using coopdash::TAG_BIRD;
using coopdash::TAG_CHICKEN;
using coopdash::TAG_DEFEND;
using engine::Node;
using engine::Vec2;

// Looks at direct children only, not deeper, and keeps the order of getChildren(), which the cloud
// comparison by index depends on.
std::vector<Node*> childrenWhere(Node* parent, const std::function<bool(Node*)>& want) {
    std::vector<Node*> found;
    for (Node* node : parent->getChildren()) {
        if (want(node)) {
            found.push_back(node);
        }
    }
    return found;
}

// Gives an empty name for a node that is not a sprite, so filters by picture pass over birds'
// effects and plain nodes without a check of their own.
std::string pictureOf(Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite != nullptr ? sprite->pictureName() : "";
}

// Joins the level fixture with a row as parameter: each TEST_P below runs once for every row of
// expectedLevels(), on a fresh fixture.
class EveryLevel : public LevelTest, public testing::WithParamInterface<ExpectedLevel> {};

TEST_P(EveryLevel, SetsUpItsChickenSceneryAndFlock) {
    const ExpectedLevel& want = GetParam();
    // Also clears the delegate's calls after the layer is added, so the one report expected below
    // can come only from showScore().
    start(want.number);
    EXPECT_EQ(layer->className(), "GameLayer" + std::to_string(want.number));
    EXPECT_EQ(layer->getBirdsLeft(), want.birdsLeft);
    EXPECT_EQ(layer->getGameState(), Layer::PLAYING);
    EXPECT_EQ(layer->getLives(), 3);
    layer->showScore();
    EXPECT_EQ(delegate.calls,
              std::vector<std::string>{"onGamePlaying " + std::to_string(want.birdsLeft)});

    EXPECT_EQ(chicken()->getParent(), layer);
    EXPECT_EQ(chicken()->getTag(), TAG_CHICKEN);
    EXPECT_EQ(chicken()->getPosition(), want.chickenStart);
    EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity(), (Vec2{0, 0}));
    // The chicken's last vertical velocity is seeded with its start height, so level 1 expects 80
    // and level 3 expects 100.
    EXPECT_EQ(layer->getLastVelocityY(), want.chickenStart.y);
    EXPECT_TRUE(layer->isInvincible());
    // An assertion that stops the test, because the next line would use a null pointer if the
    // shield node were absent.
    ASSERT_NE(child(TAG_DEFEND), nullptr);
    EXPECT_TRUE(child(TAG_DEFEND)->isVisible());

    // rfind with position 0 matches only at the start of the name, which makes it a prefix test
    // that accepts both cloud pictures and no empty name.
    auto clouds =
        childrenWhere(layer, [](Node* n) { return pictureOf(n).rfind("image/cloud", 0) == 0; });
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(clouds.size(), want.clouds.size());
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        EXPECT_EQ(pictureOf(clouds[i]), want.clouds[i].picture) << "cloud " << i;
        EXPECT_EQ(clouds[i]->getPosition(), want.clouds[i].at) << "cloud " << i;
        EXPECT_EQ(clouds[i]->getLocalZOrder(), 5);
        ASSERT_NE(clouds[i]->getPhysicsBody(), nullptr);
        EXPECT_FALSE(clouds[i]->getPhysicsBody()->isDynamic());
        // The solid part of a cloud is a strip 15 points high and 5 points narrower than its
        // picture, whatever the picture's height.
        EXPECT_EQ(clouds[i]->getPhysicsBody()->getShape(0)->getSize(),
                  (engine::Size{clouds[i]->getContentSize().width - 5, 15}));
    }

    // Three outcomes per effect: a tag not in the row means no node, false means a hidden node,
    // true a visible one. A hidden node and a missing one are thus told apart.
    for (int tag : {coopdash::TAG_SNOW, coopdash::TAG_FIREWORKS, coopdash::TAG_RAIN}) {
        auto expected = want.weather.find(tag);
        Node* effect = child(tag);
        if (expected == want.weather.end()) {
            EXPECT_EQ(effect, nullptr) << "tag " << tag;
            continue;
        }
        ASSERT_NE(effect, nullptr) << "tag " << tag;
        EXPECT_EQ(effect->isVisible(), expected->second) << "tag " << tag;
        EXPECT_EQ(effect->getLocalZOrder(), 0);
    }

    const auto& birds = layer->getBirds();
    ASSERT_EQ(birds.size(), want.flock.size());
    for (std::size_t i = 0; i < birds.size(); ++i) {
        EXPECT_EQ(birds.at(i)->className(), want.flock[i].className) << "bird " << i;
        EXPECT_EQ(birds.at(i)->getPosition(), want.flock[i].at) << "bird " << i;
        EXPECT_EQ(birds.at(i)->getLastVelocityY(), want.flock[i].lastVelocityY) << "bird " << i;
        EXPECT_EQ(birds.at(i)->getTag(), TAG_BIRD);
        EXPECT_EQ(birds.at(i)->getLocalZOrder(), 0);
        EXPECT_EQ(birds.at(i)->getParent(), layer);
    }

    // The eagle carries the same tag as the birds, so it is found by class name. It is not part of
    // getBirds(): level 7 has three birds in its flock and the eagle besides.
    auto eagles =
        childrenWhere(layer, [](Node* n) { return std::string(n->className()) == "Eagle"; });
    ASSERT_EQ(eagles.size(), want.eagle ? 1u : 0u);
    if (want.eagle) {
        EXPECT_EQ(eagles[0]->getPositionX(), 136);
        EXPECT_EQ(eagles[0]->getTag(), TAG_BIRD);
        EXPECT_EQ(eagles[0]->getLocalZOrder(), 0);
    }
}

// Reads the level table directly and starts no layer; the spots are worked out for the design
// screen.
TEST_P(EveryLevel, RebirthSpotsSpawnPlacesAndOddsFollowItsTable) {
    const ExpectedLevel& want = GetParam();
    const coopdash::LevelTable* table = coopdash::findLevelTable(want.number);
    ASSERT_NE(table, nullptr);
    // The fields are the left and bottom lines, width, height and the centre: 272 / 2 = 136 and
    // 480 / 2 = 240.
    coopdash::VisibleArea area{0, 0, 272, 480, 136, 240};
    auto places = [&](const std::vector<coopdash::ScreenSpot>& spots) {
        std::vector<Vec2> points;
        for (const auto& spot : spots) {
            points.push_back(spot.in(area));
        }
        return points;
    };
    EXPECT_EQ(places(table->rebirthSpots), want.rebirthSpots);
    EXPECT_EQ(places(table->spawnPlaces), want.spawnPlaces);
    std::string classes;
    for (int k = 1; k <= 10; ++k) {
        // The enum value is used as an index into the letters, so this holds only while Normal,
        // Red and Blue count as 0, 1 and 2; reordering the enum means reordering the letters.
        classes += "NRB"[static_cast<int>(coopdash::spawnClassFor(*table, k))];
    }
    EXPECT_EQ(classes, want.spawnClasses);
    // A row writes "no cap" as 0, while the table has its own constant for it, so the 0 is
    // translated before comparing.
    EXPECT_EQ(table->spawnCap, want.spawnCap == 0 ? coopdash::LevelTable::kNoCap : want.spawnCap);
    EXPECT_EQ(table->spawnCalls, want.spawnCalls);
}

TEST(ExpectedLevelRows, EveryLevelHasItsRowInItsPlace) {
    // Stops here on a wrong count and tells whoever added a level where its row belongs.
    ASSERT_EQ(expectedLevels().size(), static_cast<std::size_t>(coopdash::kLevelCount))
        << "a level added needs its row in tests/game/level/ExpectedLevels.h (docs/levels.md)";
    for (std::size_t row = 0; row < expectedLevels().size(); ++row) {
        EXPECT_EQ(expectedLevels()[row].number, static_cast<int>(row) + 1);
    }
}

// Names each run after its level number instead of its zero-based index, so a failure reads Level4
// and not 3. GoogleTest needs these names to be unique, hence no two rows may share a number.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, testing::ValuesIn(expectedLevels()),
                         [](const testing::TestParamInfo<ExpectedLevel>& param) {
                             return "Level" + std::to_string(param.param.number);
                         });

TEST_F(LevelTest, WeatherEffectsStandWhereTheyEmitFrom) {
    // Level 2 is used because its row lists all three effects, though hidden; in a level that
    // lacks one of them the assertion below would fail.
    start(2);
    struct Want {
        int tag;
        engine::ParticleEffect::Kind kind;
        int maxParticles;
        Vec2 at;
        float scale;
    };
    for (const Want& want :
         {Want{coopdash::TAG_SNOW, engine::ParticleEffect::Kind::Snow, 100, {136, 480}, 1},
          Want{coopdash::TAG_FIREWORKS, engine::ParticleEffect::Kind::Fireworks, 5, {136, 0}, 2},
          Want{coopdash::TAG_RAIN, engine::ParticleEffect::Kind::Rain, 100, {136, 480}, 1}}) {
        // Null both when the node is missing and when it is some other type, so one assertion
        // covers the two.
        auto* effect = dynamic_cast<engine::ParticleEffect*>(child(want.tag));
        ASSERT_NE(effect, nullptr) << want.tag;
        EXPECT_EQ(effect->kind(), want.kind);
        EXPECT_EQ(effect->maxParticles(), want.maxParticles);
        EXPECT_EQ(effect->getPosition(), want.at);
        EXPECT_EQ(effect->getScaleX(), want.scale);
    }
}

TEST_F(LevelTest, GroundAndCeilingAreStaticBoxesWiderThanTheScreen) {
    start(1);
    // at(0) throws when no ground sprite is found, which fails the test instead of reading past an
    // empty list.
    Node* ground =
        childrenWhere(layer, [](Node* n) { return pictureOf(n) == "image/earth.png"; }).at(0);
    float height = ground->getContentSize().height;
    // Positions are those of the centre, so half the picture's height puts its lower edge on the
    // bottom of the screen.
    EXPECT_EQ(ground->getPosition(), (Vec2{136, height / 2}));
    // The body is 350 wide on a screen of 272, which is 78 points to spare, and 10 points lower
    // than the picture.
    EXPECT_EQ(ground->getPhysicsBody()->getShape(0)->getSize(), (engine::Size{350, height - 10}));
    EXPECT_EQ(ground->getPhysicsBody()->getShape(0)->getRestitution(), 0);
    // Compared with a float tolerance because 0.1 has no exact binary form.
    EXPECT_FLOAT_EQ(ground->getPhysicsBody()->getShape(0)->getFriction(), 0.1f);

    // The ceiling has no picture to search for; it is picked out as the one plain Node that has a
    // physics body.
    auto ceilings = childrenWhere(layer, [](Node* n) {
        return std::string(n->className()) == "Node" && n->getPhysicsBody() != nullptr;
    });
    ASSERT_EQ(ceilings.size(), 1u);
    EXPECT_EQ(ceilings[0]->getPosition(), (Vec2{136, 465}));
    EXPECT_EQ(ceilings[0]->getPhysicsBody()->getShape(0)->getSize(), (engine::Size{350, 50}));
    EXPECT_FALSE(ceilings[0]->getPhysicsBody()->isDynamic());
    // World bodies keep the default masks: actors collide with them, nothing is reported.
    EXPECT_EQ(ceilings[0]->getPhysicsBody()->getContactTestBitmask(), 0u);
}

// Null when the picture is missing and also when it appears twice, so a non-null result proves
// there is exactly one.
Node* pictureChild(Node* parent, const std::string& picture) {
    auto found = childrenWhere(parent, [&](Node* n) { return pictureOf(n) == picture; });
    return found.size() == 1 ? found[0] : nullptr;
}

// A 20:9 phone at one pixel a point: 272 x 605, 125 points taller than the design.
class TallScreenLevel : public LevelTest {
protected:
    engine::Size screenSize() const override { return {272, 605}; }
    void SetUp() override {
        LevelTest::SetUp();
        // Fixed width keeps 272 points across and lets the height grow to 605. It is set before a
        // test calls start(), so that the layer is laid out for the tall screen.
        eng().getView()->setDesignResolution({272, 480}, engine::View::Policy::FixedWidth);
    }
};

// The ground and its body stay 240 points below the middle; only pictures fill the room below.
TEST_F(TallScreenLevel, SoilFillsTheScreenUnderTheGroundAndFireworksRiseFromTheGround) {
    start(4);
    ASSERT_EQ(eng().getVisibleSize(), (engine::Size{272, 605}));
    // 605 / 2 - 240 = 62.5: the line where the design screen's bottom edge falls when the design
    // is centred on the tall screen.
    const float foot = 605.0f / 2 - 240;
    Node* ground = pictureChild(layer, "image/earth.png");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getPositionY(), foot + ground->getContentSize().height / 2);
    EXPECT_EQ(ground->getPhysicsBody()->getShape(0)->getSize(),
              (engine::Size{350, ground->getContentSize().height - 10}));

    Node* soil = pictureChild(layer, "image/earthDeep.png");
    ASSERT_NE(soil, nullptr);
    EXPECT_TRUE(soil->isVisible());
    EXPECT_EQ(soil->getPhysicsBody(), nullptr);
    // The scale counts because the soil picture is stretched to fill the gap. With foot at 62.5 it
    // must run from -1 to 63.5, one point over at either end so that no seam shows.
    float half = soil->getContentSize().height * soil->getScaleY() / 2;
    EXPECT_NEAR(soil->getPositionY() - half, -1, 0.01);       // a point past the edge
    EXPECT_NEAR(soil->getPositionY() + half, foot + 1, 0.01); // a point under the ground
    EXPECT_EQ(child(coopdash::TAG_FIREWORKS)->getPosition(), (Vec2{136, foot}));

    // A frame has to be drawn before the pixels are read back.
    frames(1);
    ScreenPixels screen = ScreenPixels::grab(*backend);
    // Samples close to both side edges and in the middle, on the last row, so a soil picture too
    // narrow for the screen would be caught.
    for (int x : {2, 136, 269}) {
        engine::Color3 bottom = screen.at(x, screen.height() - 1);
        SCOPED_TRACE("x " + std::to_string(x));
        EXPECT_GT(bottom.r, 40); // the soil's dark brown, not the black behind the level
        EXPECT_GT(bottom.r, bottom.b + 20);
    }
}

TEST_F(LevelTest, OnTheDesignScreenNoSoilShowsUnderTheGround) {
    start(1);
    // On a height of 480 the foot is 480 / 2 - 240 = 0, so there is no gap to fill; the node is
    // still made, only hidden.
    Node* soil = pictureChild(layer, "image/earthDeep.png");
    ASSERT_NE(soil, nullptr);
    EXPECT_FALSE(soil->isVisible());
    EXPECT_EQ(soil->getPhysicsBody(), nullptr);
}

TEST_F(LevelTest, TheStartingShieldEndsAfterSixSeconds) {
    start(3);
    // Six seconds at 60 frames a second are 360 frames. The checks fall at 354 and 366, six frames
    // to either side, so the exact frame of the switch is left open.
    frames(354);
    EXPECT_TRUE(layer->isInvincible());
    frames(12);
    EXPECT_FALSE(layer->isInvincible());
    EXPECT_FALSE(child(TAG_DEFEND)->isVisible());
}

// The chicken is one shared instance, so it can still hang in another node when a level begins. On
// the first start() the fixture has no earlier layer and does not detach it, which leaves that to
// the level itself.
TEST_F(LevelTest, AChickenStillInAnotherSceneIsTakenFromItWithAWarning) {
    Node* elsewhere = Node::create();
    scene->addChild(elsewhere);
    elsewhere->addChild(chicken());
    start(1);
    EXPECT_EQ(chicken()->getParent(), layer);
    EXPECT_TRUE(elsewhere->getChildren().empty());
    // Exactly one warning: the move must be reported, but not repeated.
    EXPECT_EQ(warningsContaining("chicken"), 1);
}

TEST_F(LevelTest, ReportsAreSkippedWithoutADelegate) {
    start(1);
    // Taken away only after start(), which sets the delegate and empties its list; anything found
    // in the list at the end would have been sent after this line.
    layer->setDelegator(nullptr);
    layer->showScore();
    // The life is lost first, so the bird is beaten while the chicken is down, and it still
    // counts: 3 birds become 2, and 3 lives become 2.
    loseLife();
    defeatBird();
    EXPECT_EQ(layer->getBirdsLeft(), 2);
    EXPECT_EQ(layer->getLives(), 2);
    EXPECT_TRUE(delegate.calls.empty());
}

TEST(LevelTables, OnlyNumbersFromOneToTheCountNameALevel) {
    // The two numbers just outside the range, 0 and the count plus one, and a negative one; both
    // lookups must answer null.
    for (int number : {0, -1, coopdash::kLevelCount + 1}) {
        EXPECT_EQ(coopdash::findLevelTable(number), nullptr) << number;
        EXPECT_EQ(coopdash::createLevelLayer(number), nullptr) << number;
    }
}

TEST(ScreenSpots, AreMeasuredFromTheVisibleAreasLines) {
    // The origin is not zero here, so a spot that left it out would give a wrong point. The high
    // lines are origin plus size: 10 + 300 = 310 across and 20 + 500 = 520 up, hence High - 50
    // gives 260.
    coopdash::VisibleArea area{10, 20, 300, 500, 160, 270};
    using coopdash::ScreenEdge;
    EXPECT_EQ((coopdash::ScreenSpot{ScreenEdge::Low + 5, ScreenEdge::Low + 80}.in(area)),
              (Vec2{15, 100}));
    EXPECT_EQ((coopdash::ScreenSpot{ScreenEdge::Centre, ScreenEdge::Centre - 65}.in(area)),
              (Vec2{160, 205}));
    EXPECT_EQ((coopdash::ScreenSpot{ScreenEdge::High - 50, ScreenEdge::High}.in(area)),
              (Vec2{260, 520}));
}

} // namespace
