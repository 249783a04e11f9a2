// Steering: the tilt, facing, animation, wrap and sensitivity rules, and a running level's input.

#include "game/level/ExpectedLevels.h"
#include "game/level/LevelFixture.h"
#include "level/SteeringRules.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

using coopdash::FLY;
using coopdash::RUN;
using coopdash::STAY;
using engine::Vec2;

// Stands for a broken reading or setting: the rules below must give a defined answer to it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// An empty result means that the velocity is left alone, which is not the same as a result of 0.
// The speed limit holds only in the direction of the tilt: at 170 a tilt of -0.5 still brakes, 170
// - 0.5 * 60 = 140. Exactly 150 still gains.
TEST(TiltRules, InTheAirTheTiltAddsUnlessAlreadyFasterThan150ThatWay) {
    struct Case {
        float vx;
        double ax;
        std::optional<float> want;
    };
    for (const Case& c : {Case{140, 0.5, 170.0f}, Case{150, 0.5, 180.0f}, Case{150.5f, 0.5, {}},
                          Case{170, -0.5, 140.0f}, Case{-150, -0.5, -180.0f}, Case{-151, -0.1, {}},
                          Case{-170, 0.5, -140.0f}, Case{0, 0, 0.0f}, Case{kNaN, 0.5, {}}}) {
        EXPECT_EQ(coopdash::tiltedVelocityX(c.vx, c.ax, 60, true), c.want)
            << "vx " << c.vx << " ax " << c.ax;
    }
    // The product is taken in double precision and stored as float.
    EXPECT_EQ(coopdash::tiltedVelocityX(0, 0.1, 70, true), static_cast<float>(0.1 * 70));
}

// The size of the tilt does not matter here, only its sign once it is beyond 0.1. The limit is
// checked before the step, so 100 still becomes 130, while 120 stays as it is unless the tilt is
// against it.
TEST(TiltRules, OnTheGroundTheTiltStepsBy30OutsideADeadZone) {
    struct Case {
        float vx;
        double ax;
        std::optional<float> want;
    };
    for (const Case& c :
         {Case{0, 0.2, 30.0f}, Case{90, 0.2, 120.0f}, Case{100, 0.2, 130.0f}, Case{120, 0.2, {}},
          Case{120, -0.2, 90.0f}, Case{0, 0.1, {}}, Case{0, -0.1, {}}, Case{0, -0.11, -30.0f},
          Case{-100, -0.2, -130.0f}, Case{-101, -0.2, {}}, Case{-101, 0.2, -71.0f}}) {
        EXPECT_EQ(coopdash::tiltedVelocityX(c.vx, c.ax, 60, false), c.want)
            << "vx " << c.vx << " ax " << c.ax;
    }
}

// Between the two thresholds, both included, there is no answer and the facing stays, so a device
// held almost level does not make the picture flicker from side to side.
TEST(TiltRules, FacingTurnsOnlyPastAHalfTenthOfGravity) {
    EXPECT_EQ(coopdash::mirroredByTilt(0.06), true);
    EXPECT_EQ(coopdash::mirroredByTilt(-0.06), false);
    EXPECT_EQ(coopdash::mirroredByTilt(0.05), std::nullopt);
    EXPECT_EQ(coopdash::mirroredByTilt(-0.05), std::nullopt);
}

// Flight is decided first: a vertical velocity of 2 or more in size, now or last time, or one that
// is not a number, gives FLY. Only then does horizontal movement, now or last time, choose RUN
// over STAY.
TEST(AnimationRules, TheChickenStandsRunsOrFliesByItsVelocity) {
    struct Case {
        Vec2 velocity;
        float lastX;
        float lastY;
        coopdash::ActionState want;
    };
    for (const Case& c :
         {Case{{0, 0}, 0, 0, STAY}, Case{{0, 1.9f}, 0, -1.9f, STAY}, Case{{0, 0}, 5, 0, RUN},
          Case{{20, 0}, 20, 0, RUN}, Case{{0, 2}, 0, 0, FLY}, Case{{0, 0}, 0, -2, FLY},
          Case{{0, 0}, 0, 100, FLY}, Case{{0, kNaN}, 0, 0, FLY}, Case{{0, 0}, 0, kNaN, FLY}}) {
        EXPECT_EQ(coopdash::chosenAnimation(c.velocity, c.lastX, c.lastY), c.want)
            << c.velocity.x << "," << c.velocity.y << " after " << c.lastX << "," << c.lastY;
    }
}

// The node comes back on the opposite margin, not at the screen edge: past -15 it goes to 272 + 15
// = 287. The margin itself does not wrap, or a node just placed there would be sent back in the
// next frame.
TEST(WrapRules, ANodeReentersFromTheOtherSidePastItsMargin) {
    EXPECT_EQ(coopdash::wrappedX(-15, 272, 15), -15);
    EXPECT_EQ(coopdash::wrappedX(-15.01f, 272, 15), 287);
    EXPECT_EQ(coopdash::wrappedX(287, 272, 15), 287);
    EXPECT_EQ(coopdash::wrappedX(287.5f, 272, 15), -15);
    EXPECT_EQ(coopdash::wrappedX(274.5f, 272, 2), -2);
    EXPECT_EQ(coopdash::wrappedX(-2.5f, 272, 2), 274);
}

TEST(SensitivityRules, TheStoredResponseIsBroughtInto40To80ThenTruncated) {
    EXPECT_EQ(coopdash::sensitivityFromResponse(60.9f), 60);
    EXPECT_EQ(coopdash::sensitivityFromResponse(40), 40);
    EXPECT_EQ(coopdash::sensitivityFromResponse(12), 40);
    EXPECT_EQ(coopdash::sensitivityFromResponse(3.4e38f), 80);
    EXPECT_EQ(coopdash::sensitivityFromResponse(std::numeric_limits<float>::infinity()), 80);
    EXPECT_EQ(coopdash::sensitivityFromResponse(-std::numeric_limits<float>::infinity()), 40);
    EXPECT_EQ(coopdash::sensitivityFromResponse(kNaN), 60);
}

// Unlike the conversion above, this check corrects nothing: 39.99 is simply out of range.
TEST(SensitivityRules, TheSlidersRangeHoldsBothItsEnds) {
    struct Case {
        float response;
        bool inRange;
    };
    for (const Case& c :
         {Case{40, true}, Case{80, true}, Case{60, true}, Case{39.99f, false}, Case{80.01f, false},
          Case{0, false}, Case{kNaN, false}, Case{std::numeric_limits<float>::infinity(), false}}) {
        EXPECT_EQ(coopdash::isResponseInRange(c.response), c.inRange) << c.response;
    }
}

class SteeringTest : public LevelTest {};

TEST_F(SteeringTest, ATouchFlapsOnlyWhilePlayingButIsAlwaysClaimed) {
    start(2);
    chicken()->getPhysicsBody()->setVelocity({40, -300});
    EXPECT_TRUE(layer->onTouchBegan({}));
    // The flap replaces the vertical velocity and keeps the horizontal one, so a fast fall costs
    // no height gain.
    EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity(), (Vec2{40, 150}));
    EXPECT_EQ(chicken()->getActionState(), FLY);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/whenFly.wav"});
    EXPECT_TRUE(layer->onTouchBegan({})); // a second touch sets 150 again, it does not add
    EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity(), (Vec2{40, 150}));
    // Reading the sounds also empties the record, so the later check sees only what follows.
    sounds();

    loseLife(); // CHICKEN_DOWN
    sounds();
    chicken()->getPhysicsBody()->setVelocity({10, -20});
    // Still claimed with the chicken down, though neither the velocity changes nor a sound plays.
    EXPECT_TRUE(layer->onTouchBegan({}));
    EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity(), (Vec2{10, -20}));
    EXPECT_TRUE(sounds().empty());
}

TEST_F(SteeringTest, TouchesAndTiltsReachTheLayerThroughItsListeners) {
    // Has to be set before the level starts, because the layer reads it on entry.
    settings().setFloat("response", 50);
    start(1);
    frames(1); // the first frame always picks the flight: lastVelocityY holds the start height
    ASSERT_EQ(chicken()->getActionState(), FLY);
    // 140 lies between the two limits: in flight the tilt adds 0.5 * 50 = 25, giving 165, while on
    // the ground it would change nothing. The result therefore also shows that the flight rule was
    // used.
    chicken()->getPhysicsBody()->setVelocity({140, 0});
    backend->tilt({0.5, 0, 0, 0});
    EXPECT_FLOAT_EQ(chicken()->getPhysicsBody()->getVelocity().x, 165);
    EXPECT_TRUE(chicken()->isFlippedX());
    backend->tilt({-0.2, 0, 0, 0});
    EXPECT_FALSE(chicken()->isFlippedX());
    backend->tap({100, 100});
    EXPECT_EQ(chicken()->getPhysicsBody()->getVelocity().y, 150);
}

TEST_F(SteeringTest, SensitivityIsReadOnEveryEntryAndTheTiltHeldWhilePaused) {
    settings().setFloat("response", 60.9f);
    start(4);
    EXPECT_EQ(layer->getSensitivity(), 60);
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    eng().pushScene(engine::Scene::create());
    // A pushed or popped scene takes effect only here, so the layer's exit and entry have not
    // happened before this call.
    eng().applySceneChanges();
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    // Changed while the level is covered, so the 80 below can only come from a fresh read on
    // return.
    settings().setFloat("response", 500);
    eng().popScene();
    eng().applySceneChanges();
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    EXPECT_EQ(layer->getSensitivity(), 80);
    // Only the 500 is reported; 60.9 lies within the range and is truncated silently.
    EXPECT_EQ(warningsContaining("response"), 1);
}

TEST_F(SteeringTest, EveryFrameWrapsChickenBirdsAndEggsButNotTheEagle) {
    start(7);
    engine::Node* eagle = nullptr;
    for (engine::Node* node : layer->getChildren()) {
        if (std::string(node->className()) == "Eagle") {
            eagle = node;
        }
    }
    ASSERT_NE(eagle, nullptr);
    // Directly before the defeat, so that no other draw uses up the seeded number.
    seedFirstDraw(5, 3);
    defeatBird(2); // leaves an egg
    ASSERT_EQ(layer->getEggs().size(), 1u);
    coopdash::Egg* egg = layer->getEggs().at(0);
    // Just past the egg's own margin of 2 (272 + 2 = 274); with the birds' margin of 15 it would
    // not wrap.
    egg->setPosition(274.5f, 100);
    chicken()->setPosition(-16, 300);
    bird(0)->setPosition(288, 200);
    bird(1)->setPosition(-15, 400); // on the margin: stays
    // Far beyond the margin of 15: if the eagle wrapped, it would appear on the right with a
    // positive x.
    eagle->setPosition(-30, 435);
    frames(1);
    // The tolerance of 3 leaves room for what the nodes move in that same frame.
    EXPECT_NEAR(chicken()->getPositionX(), 287, 3);
    EXPECT_NEAR(bird(0)->getPositionX(), -15, 3);
    EXPECT_NEAR(bird(1)->getPositionX(), -15, 3);
    EXPECT_NEAR(egg->getPositionX(), -2, 3);
    EXPECT_LT(eagle->getPositionX(), 0);
}

// Hidden too, so that a shield shown again (an egg, a rebirth) is shown round the chicken.
TEST_F(SteeringTest, TheShieldFollowsTheChickenEveryFrameShownOrHidden) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        start(5);
        // A level starts with the shield on, so the hidden case has to end it by hand.
        if (!shown) {
            layer->chickenNotInvicible(0);
        }
        chicken()->setPosition(60, 200);
        frames(1);
        engine::Node* shield = child(coopdash::TAG_DEFEND);
        EXPECT_EQ(shield->isVisible(), shown);
        EXPECT_NEAR(shield->getPositionX(), 60, 1);
        EXPECT_NEAR(shield->getPositionY(), 200, 1);
    }
}

} // namespace
