// The game scene: its layers under gravity, a number naming no level, restarts, pause on return.

#include "scenes/GameScene.h"

#include "hud/StatusLayer.h"
#include "level/LevelLayer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/widgets/BitmapLabel.h"
#include "support/GameFixture.h"

namespace {

std::vector<std::string> layersOf(engine::Scene* scene) {
    std::vector<std::string> names;
    for (engine::Node* node : scene->getChildren()) {
        names.push_back(node->className());
    }
    return names;
}

// Relies on the display being the last child and on its label having tag 100. If either is absent
// the answer is a text no score can equal, so the comparison fails instead of the test crashing.
std::string scoreText(engine::Scene* scene) {
    auto* status = dynamic_cast<coopdash::StatusLayer*>(scene->getChildren().back());
    auto* label = status != nullptr ? dynamic_cast<engine::BitmapLabel*>(status->getChildByTag(100))
                                    : nullptr;
    return label != nullptr ? label->getString() : "(no label)";
}

class GameSceneTest : public GameTest {};

// The level sits between the sky and the heads-up display, and has told the display its number
// before the scene ever runs.
TEST_F(GameSceneTest, HostsSkyLevelAndDisplayInThatOrderUnderGravity) {
    struct Case {
        int stored; // 0: nothing stored
        const char* level;
        const char* score;
    };
    settings().setBool("firstPlayHintShown", true); // the hint over level 1 has its own tests
    for (const Case& c : {Case{0, "GameLayer1", "3"}, Case{4, "GameLayer4", "10"},
                          Case{2, "GameLayer2", "5"}, Case{3, "GameLayer3", "8"}}) {
        // The settings persist from one case to the next, so the case with nothing stored has to
        // stay first in the list.
        if (c.stored != 0) {
            settings().setInt("levelSelect", c.stored);
        }
        auto* scene = coopdash::GameScene::create();
        EXPECT_EQ(layersOf(scene),
                  (std::vector<std::string>{"BackgroundLayer", c.level, "StatusLayer"}))
            << c.stored;
        EXPECT_EQ(scoreText(scene), c.score) << c.stored;
        EXPECT_EQ(scene->getPhysicsWorld()->getGravity(), (engine::Vec2{0, -500}));
    }
}

TEST_F(GameSceneTest, AStoredNumberNamingNoLevelPlaysNoLevelButKeepsTheDisplay) {
    for (int stored : {0, coopdash::kLevelCount + 1, -1}) {
        settings().setInt("levelSelect", stored);
        auto* scene = coopdash::GameScene::create();
        EXPECT_EQ(layersOf(scene), (std::vector<std::string>{"BackgroundLayer", "StatusLayer"}))
            << stored;
        EXPECT_EQ(scoreText(scene), "0");
    }
    EXPECT_EQ(warningsContaining("names no level"), 3);
}

// A restart is a new scene: a new world, new layers, nothing of the old attempt.
TEST_F(GameSceneTest, ARestartBuildsEverythingAnew) {
    settings().setInt("levelSelect", 1);
    auto* first = coopdash::GameScene::create();
    runScene(first);
    frames(30);
    engine::PhysicsWorld* oldWorld = first->getPhysicsWorld();
    engine::Node* oldLevel = first->getChildren()[1];

    // Built while the first scene is still running, so the old and new objects exist together and
    // different addresses prove different objects.
    auto* second = coopdash::GameScene::create();
    eng().replaceScene(second, 1.0f);
    // A transition of one second lasts 60 frames; the other ten leave room for it to finish.
    frames(70);
    ASSERT_EQ(eng().getRunningScene(), second);
    EXPECT_NE(second->getPhysicsWorld(), oldWorld);
    EXPECT_NE(second->getChildren()[1], oldLevel);
    auto* level = dynamic_cast<coopdash::LevelLayer*>(second->getChildren()[1]);
    ASSERT_NE(level, nullptr);
    nlohmann::json state;
    level->describeState(state);
    EXPECT_EQ(state["lives"], 3);
    EXPECT_EQ(state["birdsLeft"], 3);
    EXPECT_EQ(state["gameState"], 1);
    // The shared chicken now plays in the new level.
    EXPECT_NE(level->getChildByTag(1), nullptr);
}

// Back from the background: the pause scene while the level is played, nothing once it ended.
TEST_F(GameSceneTest, ComingBackPausesOnlyALevelInPlay) {
    launch();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*end)(coopdash::LevelLayer&);
        std::size_t scenes;
    };
    for (const Case& c : {Case{"in play", [](coopdash::LevelLayer&) {}, 2},
                          Case{"lost", [](coopdash::LevelLayer& l) { l.gameOver(); }, 1}}) {
        settings().setInt("levelSelect", 1);
        auto* scene = coopdash::GameScene::create();
        eng().replaceScene(scene, 0);
        frames(2);
        auto* level = dynamic_cast<coopdash::LevelLayer*>(scene->getChildren()[1]);
        ASSERT_NE(level, nullptr);
        // Ends the level, or leaves it in play, before the trip to the background.
        c.end(*level);
        backend->enterBackground();
        backend->enterForeground();
        EXPECT_EQ(eng().sceneStack().size(), c.scenes) << c.name;
        EXPECT_TRUE(eng().isAnimating()) << c.name;
        // Takes the pause scene off again so that the next case starts from a stack of one.
        if (eng().sceneStack().size() > 1) {
            eng().popScene();
            frames(1);
        }
    }
}

} // namespace
