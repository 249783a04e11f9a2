// The eagle's patrol: its turning lines 20 points inside the visible sides, its fixed height and
// its level flight whatever pushes it.
#include "actors/Eagle.h"

#include "game/actors/ActorFixture.h"
#include "platform/Layer.h"
#include "platform/physics/PhysicsBody.h"

#include <optional>

namespace {

using coopdash::Eagle;

struct TurnCase {
    const char* name;
    std::optional<float> heading; // an x to take a step at first, to set the heading
    float x;
    int speed;
    bool flipped;
};

// The visible area is 272 wide from x = 0: the lines are at 20 and 252.
TEST_F(ActorTest, TheEagleTurnsOnlyBeyondItsLinesAndKeepsItsHeight) {
    const TurnCase cases[] = {
        {"starts right", std::nullopt, 136, 70, false},
        {"beyond the left line turns right", 260, 19.9f, 70, false},
        {"on the left line keeps going left", 260, 20, -70, true},
        {"between the lines keeps going left", 260, 136, -70, true},
        {"on the right line keeps going right", std::nullopt, 252, 70, false},
        {"beyond the right line turns left", std::nullopt, 252.1f, -70, true},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Eagle> eagle(Eagle::create());
        if (c.heading) {
            eagle->setPosition(*c.heading, 100);
            eagle->update(1.0f / 60);
        }
        eagle->setPosition(c.x, 100);
        eagle->getPhysicsBody()->setVelocity({-5, 40}); // a bump
        eagle->update(1.0f / 60);
        EXPECT_EQ(eagle->getSpeed(), c.speed);
        EXPECT_EQ(eagle->isFlippedX(), c.flipped);
        EXPECT_EQ(eagle->getPhysicsBody()->getVelocity(),
                  (engine::Vec2{static_cast<float>(c.speed), 0}));
        EXPECT_FLOAT_EQ(eagle->getPositionY(), 240 + 195);
        EXPECT_FLOAT_EQ(eagle->getPositionX(), c.x);
    }
}

TEST_F(ActorTest, UnderGravityTheEaglePatrolsLevelAndTurnsAtTheRightLine) {
    engine::Scene* scene = runPhysicsScene({0, -500});
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    Eagle* eagle = Eagle::create();
    eagle->setPosition(240, 300);
    layer->addChild(eagle);
    for (int second = 0; second < 3; ++second) {
        advance(1.0f);
        // Gravity pulls it for one physics step at most before the next step restores it.
        EXPECT_NEAR(eagle->getPositionY(), 435, 0.5f);
    }
    EXPECT_EQ(eagle->getSpeed(), -70);
    EXPECT_TRUE(eagle->isFlippedX());
    EXPECT_LT(eagle->getPositionX(), 100) << "it flew back left";
}

class TallScreenTest : public ActorTest {
    engine::Size screenSize() const override { return {272, 544}; }
};

TEST_F(TallScreenTest, TheEaglesHeightFollowsTheVisibleArea) {
    engine::RefPtr<Eagle> eagle(Eagle::create());
    eagle->update(1.0f / 60);
    EXPECT_FLOAT_EQ(eagle->getPositionY(), 272 + 195);
}

} // namespace
