// The chicken's states and their animations, and the one shared chicken.
#include "actors/Chicken.h"

#include "game/actors/ActorFixture.h"
#include "platform/Layer.h"
#include "platform/physics/PhysicsBody.h"
#include "support/ScreenPixels.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace {

using coopdash::Chicken;

class ChickenTest : public ActorTest {
protected:
    // The base set-up comes first because runScene() needs the engine. The chicken goes into a
    // running scene so that its actions advance with the frames.
    void SetUp() override {
        ActorTest::SetUp();
        scene = runScene();
        chicken = freshChicken();
        scene->addChild(chicken.get());
    }
    engine::Scene* scene = nullptr;
    // An own reference, so a test can take the chicken out of its scene and add it to another.
    engine::RefPtr<Chicken> chicken;
};

TEST_F(ChickenTest, ANewChickenHasNoStateAndShowsItsStillPicture) {
    EXPECT_EQ(chicken->getActionState(), coopdash::NO_STATE);
    EXPECT_EQ(picture(chicken.get()), "image/Chicken.png");
    EXPECT_EQ(chicken->numberOfRunningActions(), 0u);
    EXPECT_EQ(chicken->describe()["state"], (nlohmann::json{{"actionState", nullptr}}));
}

// A method to call on a new chicken, the state it must lead to and the pictures that follow.
struct StateCase {
    const char* name;
    void (Chicken::*request)();
    coopdash::ActionState state;
    // The picture in the middle of each 0.2 s frame slot, for 1.2 s.
    std::vector<std::string> shown;
};

// Six samples of 0.2 s run past the end of each animation, which separates loops from single
// plays. The run lasts 0.8 s, so the fifth sample, at 0.9 s, shows the first picture again; the
// flap ends at 0.4 s and the third sample, at 0.5 s, still shows its last.
TEST_F(ChickenTest, EachStateMethodPlaysItsFramesLoopingOrOnce) {
    const std::string run = "image/Chickenrun_";
    const StateCase cases[] = {
        {"run loops four frames",
         &Chicken::chickenRun,
         coopdash::RUN,
         {run + "1.png", run + "2.png", run + "3.png", run + "4.png", run + "1.png",
          run + "2.png"}},
        {"stay loops its one frame", &Chicken::chickenStay, coopdash::STAY,
         std::vector<std::string>(6, "image/Chickenstay.png")},
        {"fly plays the flap once and keeps its last frame",
         &Chicken::chickenFly,
         coopdash::FLY,
         {"image/Chickenfly_1.png", "image/Chickenfly_2.png", "image/Chickenfly_2.png",
          "image/Chickenfly_2.png", "image/Chickenfly_2.png", "image/Chickenfly_2.png"}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chicken for each row, since a state left by the row before would decide whether
        // the request starts anything.
        auto other = freshChicken();
        scene->addChild(other.get());
        ((*other).*c.request)();
        EXPECT_EQ(other->getActionState(), c.state);
        EXPECT_EQ(other->describe()["state"]["actionState"], static_cast<int>(c.state));
        // Half of a 12-frame slot, so the samples fall at frames 6, 18, 30 and so on, clear of the
        // picture changes.
        frames(6);
        for (std::size_t slot = 0; slot < c.shown.size(); ++slot) {
            EXPECT_EQ(picture(other.get()), c.shown[slot]) << "slot " << slot;
            frames(12);
        }
        other->removeFromParent(true);
    }
}

// After 0.3 s the run is in its second picture, and 0.2 s later, at 0.5 s, in its third. A restart
// by the second request would show the first picture at once.
TEST_F(ChickenTest, AskingForTheCurrentStateLeavesTheRunningAnimationAlone) {
    chicken->chickenRun();
    advance(0.3f);
    ASSERT_EQ(picture(chicken.get()), "image/Chickenrun_2.png");
    chicken->chickenRun();
    EXPECT_EQ(picture(chicken.get()), "image/Chickenrun_2.png") << "not restarted";
    advance(0.2f);
    EXPECT_EQ(picture(chicken.get()), "image/Chickenrun_3.png");
    EXPECT_EQ(chicken->numberOfRunningActions(), 1u);

    // A finished flap stays finished: chickenFly() again changes nothing.
    chicken->chickenFly();
    // Well past the flap's 0.4 s, so its action has ended while the state is still FLY.
    advance(1.0f);
    chicken->chickenFly();
    EXPECT_EQ(chicken->numberOfRunningActions(), 0u);
    EXPECT_EQ(picture(chicken.get()), "image/Chickenfly_2.png");
}

// Removal with clean-up stops the action but leaves the state at RUN. A run request then counts as
// already met and starts nothing, so code that puts a chicken back on stage has to ask for another
// state or use chickenFly(true).
TEST_F(ChickenTest, AfterRemovalWithCleanUpOnlyADifferentStateStartsAnAnimation) {
    chicken->chickenRun();
    advance(0.5f);
    chicken->removeFromParent(true);
    runScene()->addChild(chicken.get());

    chicken->chickenRun();
    EXPECT_EQ(chicken->numberOfRunningActions(), 0u);
    advance(0.5f);
    EXPECT_EQ(picture(chicken.get()), "image/Chickenrun_3.png") << "left on its last frame";

    chicken->chickenStay();
    EXPECT_EQ(chicken->numberOfRunningActions(), 1u);
    EXPECT_EQ(picture(chicken.get()), "image/Chickenstay.png");
}

TEST_F(ChickenTest, FlyWithRestartAlwaysReplaysTheFlapFromItsFirstFrame) {
    chicken->chickenFly();
    advance(0.3f);
    ASSERT_EQ(picture(chicken.get()), "image/Chickenfly_2.png");
    chicken->chickenFly(true);
    // Read without stepping a frame: the restart itself puts the first picture up.
    EXPECT_EQ(picture(chicken.get()), "image/Chickenfly_1.png");
    EXPECT_EQ(chicken->getActionState(), coopdash::FLY);

    // From a looping state: the loop stops and the flap plays once.
    chicken->chickenRun();
    // One running action shows that the flap replaced the run's loop and was not added beside it.
    chicken->chickenFly(true);
    EXPECT_EQ(chicken->getActionState(), coopdash::FLY);
    EXPECT_EQ(chicken->numberOfRunningActions(), 1u);
    advance(1.0f);
    EXPECT_EQ(chicken->numberOfRunningActions(), 0u);
    EXPECT_EQ(picture(chicken.get()), "image/Chickenfly_2.png");

    // The state was set directly, so a stay request right after it switches.
    chicken->chickenFly(true);
    chicken->chickenStay();
    EXPECT_EQ(chicken->getActionState(), coopdash::STAY);
    EXPECT_EQ(picture(chicken.get()), "image/Chickenstay.png");
}

// The shared chicken lives across engine resets (each test's fixture resets the engine), so
// these tests take it as they find it.
class SharedChickenTest : public ActorTest {};

// The scale of 2 serves as a marker: initialising sets 0.25, so a second initialisation would wipe
// it out.
TEST_F(SharedChickenTest, GetInstanceHandsOutOneChickenAndNeverInitialisesItAgain) {
    Chicken* first = Chicken::getInstance();
    ASSERT_NE(first, nullptr);
    first->chickenRun();
    first->setScale(2);
    Chicken* second = Chicken::getInstance();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getScaleX(), 2) << "not initialised again";
    EXPECT_EQ(second->getActionState(), coopdash::RUN);
    // The instance outlives this test, so the scale is put back for whichever test takes it next.
    first->setScale(0.25f);
}

// Each round builds an engine, plays the chicken in it and destroys the engine around it. The
// second round shows that the chicken kept nothing tied to the first engine that stops it from
// falling, animating or being drawn.
TEST_F(SharedChickenTest, TheSharedChickenPlaysLevelAfterLevelAcrossEngineResets) {
    Chicken* chicken = Chicken::getInstance();
    ASSERT_NE(chicken, nullptr);
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        engine::Scene* world = runPhysicsScene({0, -500});
        auto* layer = engine::Layer::create();
        world->addChild(layer);
        // Position and velocity carry over from the round before, so both are reset before the
        // chicken joins the new world.
        chicken->setPosition(100, 300);
        chicken->getPhysicsBody()->setVelocity({0, 0});
        layer->addChild(chicken, 0, coopdash::TAG_CHICKEN);
        chicken->chickenFly(true);
        advance(0.5f);
        EXPECT_LT(chicken->getPositionY(), 300) << "its body is in the new world";
        ScreenPixels::grab(*backend); // drawn with this engine's renderer

        // The engine goes as at the end of a test, with the chicken still in the scene.
        backend.reset();
        EXPECT_EQ(chicken->getParent(), nullptr);
        EXPECT_EQ(chicken->getPhysicsBody()->getWorld(), nullptr);
        // The one reference left is the shared instance's own: the scene has given up its
        // reference, and the chicken has survived that.
        EXPECT_EQ(chicken->referenceCount(), 1);
        EXPECT_EQ(Chicken::getInstance(), chicken);
        // The next round needs an engine again, with the same screen size as the one destroyed.
        backend = std::make_unique<engine::HeadlessBackend>(screenSize());
    }
}

} // namespace
