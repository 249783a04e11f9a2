// A tenth level added as docs/levels.md says (a row, a factory entry, the count), built into a
// game library of its own, played from level selection to its win.

#include "level/LevelLayer.h"
#include "level/LevelTable.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "support/GameFixture.h"

#include <nlohmann/json.hpp>

namespace {

static_assert(coopdash::kLevelCount == 10, "this build adds one scratch level to the nine");

class ScratchLevelTest : public GameTest {
protected:
    coopdash::LevelLayer* level() { return findAs<coopdash::LevelLayer>("ScratchLevelLayer"); }
    // The chicken parts from the first bird 20 points above it: the bird is beaten.
    void defeatFirstBird() {
        coopdash::LevelLayer* layer = level();
        ASSERT_NE(layer, nullptr);
        ASSERT_GT(layer->getBirds().size(), 0u);
        engine::Node* bird = layer->getBirds().at(0);
        engine::Node* chicken = find("Chicken");
        ASSERT_NE(chicken, nullptr);
        chicken->setPosition(bird->getPositionX(), bird->getPositionY() + 20);
        engine::PhysicsContact contact(chicken->getPhysicsBody()->getShape(0),
                                       bird->getPhysicsBody()->getShape(0));
        layer->onContactSeparate(contact);
    }
};

TEST_F(ScratchLevelTest, LevelSelectionShowsTheTenthLevelWhichPlaysToItsWin) {
    settings().setBool("isLevel10Lock", false);
    launch();
    backend->tap({136, 290});
    frames(60);
    ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    // The tenth cell opens a fourth row: the first column, 180 points under the centre.
    auto* key = findAs<engine::Node>("SpriteMenuItem", 1);
    ASSERT_NE(key, nullptr) << "level 1's key and the tenth level's";
    EXPECT_EQ(key->getPosition(), (engine::Vec2{56, 60}));

    backend->tap({56, 60});
    EXPECT_EQ(settings().getInt("levelSelect", 0), 10);
    frames(120);
    ASSERT_EQ(runningSceneClass(), "GameScene");
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->getBirdsLeft(), 3);

    for (int beaten = 0; beaten < 3; ++beaten) {
        defeatFirstBird();
        frames(240); // the next bird comes 3 s after a defeat
    }
    ASSERT_EQ(level()->getGameState(), coopdash::LevelLayer::WON);
    EXPECT_GT(settings().getInt("level10BestFrames", 0), 0);
    EXPECT_FALSE(settings().getBool("isLevel11Lock", true)) << "the panel unlocks the one after";

    backend->tap({186, 140}); // next level after the last: the finale, then level selection
    frames(60);
    EXPECT_EQ(settings().getInt("levelSelect", 0), 10);
    ASSERT_EQ(runningSceneClass(), "FinaleScene");
    EXPECT_EQ(eng().getRunningScene()->describe()["state"]["levelsWon"], 1);
    backend->key(engine::KeyCode::Back);
    frames(60);
    ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    EXPECT_EQ(eng().getRunningScene()->describe()["state"]["won"], (nlohmann::json{10}));
}

} // namespace
