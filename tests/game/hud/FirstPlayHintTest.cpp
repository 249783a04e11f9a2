// The hint at the first start of level one: when it shows, and what ends it.

#include "hud/FirstPlayHint.h"

#include "actors/ActorConventions.h"
#include "platform/physics/PhysicsBody.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"
#include "support/ScreenPixels.h"

namespace {

class FirstPlayHintTest : public GameTest {
protected:
    // A game scene of the level, running at once (its fade-in over).
    engine::Scene* play(int level) {
        settings().setInt("levelSelect", level);
        auto* scene = coopdash::GameScene::create();
        eng().runWithScene(scene);
        frames(1);
        return scene;
    }
    bool hintShown() { return find("FirstPlayHint") != nullptr; }
    float chickenRise() {
        engine::Node* level = eng().sceneStack().front()->getChildren()[1];
        return level->getChildByTag(coopdash::TAG_CHICKEN)->getPhysicsBody()->getVelocity().y;
    }
};

TEST_F(FirstPlayHintTest, OnlyTheFirstStartOfLevelOneShowsIt) {
    play(2);
    EXPECT_FALSE(hintShown()) << "another level";
    EXPECT_FALSE(settings().has("firstPlayHintShown"));
    play(1);
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(settings().getBool("firstPlayHintShown", false), true);
    play(1);
    EXPECT_FALSE(hintShown()) << "once stored, never again";
}

// The first touch takes the hint away and does what it does without one: a flap in the sky, the
// pause button's pause.
TEST_F(FirstPlayHintTest, TheFirstTouchTakesItAwayAndActsAsWithoutIt) {
    play(1);
    ASSERT_TRUE(hintShown());
    backend->tap({100, 300});
    EXPECT_FALSE(hintShown());
    EXPECT_EQ(chickenRise(), 150) << "the tap flapped";

    settings().setBool("firstPlayHintShown", false);
    play(1);
    ASSERT_TRUE(hintShown());
    backend->tap({15, 450});
    EXPECT_EQ(eng().sceneStack().size(), 2u) << "the pause button paused";
    eng().popScene();
    frames(1);
    EXPECT_FALSE(hintShown());
}

TEST_F(FirstPlayHintTest, ItGoesAfterFiveSecondsOfPlay) {
    play(1);
    frames(100);
    backend->key(engine::KeyCode::Back); // paused: its time stands still
    frames(400);
    eng().popScene();
    frames(1);
    frames(196);
    EXPECT_TRUE(hintShown());
    frames(2);
    EXPECT_FALSE(hintShown());
}

} // namespace

// Paused by a key (no touch took it away), the pause's picture of the level leaves the hint's
// text out, or it would show through the pause's buttons: it is the picture of the same level
// without a hint. The level keeps its hint.
TEST_F(FirstPlayHintTest, ThePausesPictureLeavesItOut) {
    auto pausedPicture = [this] {
        backend->key(engine::KeyCode::Back);
        frames(1);
        EXPECT_EQ(eng().sceneStack().size(), 2u);
        ScreenPixels screen = ScreenPixels::grab(*backend);
        std::vector<engine::Color3> band; // the hint's lines, 54 to 118 points above the middle
        for (int row = 240 - 118; row <= 240 - 54; ++row) {
            for (int x = 0; x < 272; ++x) {
                band.push_back(screen.at(x, row));
            }
        }
        eng().popScene();
        frames(1);
        return band;
    };
    play(1);
    ASSERT_TRUE(hintShown());
    std::vector<engine::Color3> withHint = pausedPicture();
    EXPECT_TRUE(find("FirstPlayHint")->isVisible());
    play(1); // the hint shown once: none now, and the same level's start
    ASSERT_FALSE(hintShown());
    std::vector<engine::Color3> without = pausedPicture();
    int differing = 0;
    for (std::size_t i = 0; i < withHint.size(); ++i) {
        differing += withHint[i] == without[i] ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}
