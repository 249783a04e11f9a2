// A level added after the game's last as docs/levels.md says (a row, a factory entry, the
// count), built into a game library of its own, played from level selection to its win.

#include "level/LevelLayer.h"
#include "level/LevelTable.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "support/GameFixture.h"
#include "vocabulary/SettingsKeys.h"

#include <nlohmann/json.hpp>

namespace {

// The scratch level: the last of this build, one after the game's own.
constexpr int kScratch = coopdash::kLevelCount;
static_assert(kScratch >= 10, "this build adds one scratch level after the game's nine or more");

// Where level selection puts level's key on the 272 × 480 screen: three columns 80 points
// apart about the centre line, rows 100 points apart from 120 above the centre.
engine::Vec2 cellOf(int level) {
    return {136 + 80 * static_cast<float>((level - 1) % 3 - 1),
            360 - 100 * static_cast<float>((level - 1) / 3)};
}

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

TEST_F(ScratchLevelTest, LevelSelectionShowsTheLevelAfterTheLastWhichPlaysToItsWin) {
    settings().setBool(coopdash::settings::levelLockKey(kScratch), false);
    launch();
    backend->tap({136, 290});
    frames(60);
    ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    // After nine levels the cell opens a fourth row: 180 points under the centre.
    auto* key = findAs<engine::Node>("SpriteMenuItem", 1);
    ASSERT_NE(key, nullptr) << "level 1's key and the scratch level's";
    EXPECT_EQ(key->getPosition(), cellOf(kScratch));

    backend->tap(cellOf(kScratch));
    EXPECT_EQ(settings().getInt("levelSelect", 0), kScratch);
    frames(120);
    ASSERT_EQ(runningSceneClass(), "GameScene");
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->getBirdsLeft(), 3);

    for (int beaten = 0; beaten < 3; ++beaten) {
        defeatFirstBird();
        frames(240); // the next bird comes 3 s after a defeat
    }
    ASSERT_EQ(level()->getGameState(), coopdash::LevelLayer::WON);
    EXPECT_GT(settings().getInt(coopdash::settings::bestFramesKey(kScratch), 0), 0);
    EXPECT_FALSE(settings().getBool(coopdash::settings::levelLockKey(kScratch + 1), true))
        << "the panel unlocks the one after";

    backend->tap({186, 140}); // next level after the last: the finale, then level selection
    frames(60);
    EXPECT_EQ(settings().getInt("levelSelect", 0), kScratch);
    ASSERT_EQ(runningSceneClass(), "FinaleScene");
    EXPECT_EQ(eng().getRunningScene()->describe()["state"]["levelsWon"], 1);
    backend->key(engine::KeyCode::Back);
    frames(60);
    ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    EXPECT_EQ(eng().getRunningScene()->describe()["state"]["won"], (nlohmann::json{kScratch}));
}

} // namespace
