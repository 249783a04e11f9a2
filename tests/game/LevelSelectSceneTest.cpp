// Level selection: keys and padlocks from the store, numbers, won stars, a key starting a level.

#include "scenes/LevelSelectScene.h"

#include "level/LevelTable.h"
#include "platform/Sprite.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "support/GameFixture.h"
#include "vocabulary/SettingsKeys.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace {

constexpr auto kCount = static_cast<std::size_t>(coopdash::kLevelCount);

class LevelSelectSceneTest : public GameTest {
protected:
    void open() {
        launch();
        backend->tap({136, 290});
        frames(60);
        ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    }
    // The cells as "key" or "lock" by level, read from the scene's children.
    std::vector<std::string> cells() {
        std::vector<std::string> kinds(kCount, "?");
        auto classify = [&](engine::Node* node, const char* kind) {
            engine::Vec2 p = node->getPosition();
            int column = static_cast<int>((p.x - 56) / 80);
            int row = static_cast<int>((360 - p.y) / 100);
            kinds[static_cast<std::size_t>(row * 3 + column)] = kind;
        };
        for (int i = 0; engine::Node* key = find("SpriteMenuItem", i); ++i) {
            classify(key, "key");
        }
        for (int i = 1; engine::Node* lock = find("Sprite", i); ++i) { // sprite 0 is the sky
            auto* sprite = dynamic_cast<engine::Sprite*>(lock);
            if (sprite->pictureName() == "image/lock.png") {
                classify(lock, "lock");
            }
        }
        return kinds;
    }
};

TEST_F(LevelSelectSceneTest, AFreshInstallationOpensOnlyLevelOne) {
    open();
    std::vector<std::string> want(kCount, "lock");
    want[0] = "key";
    EXPECT_EQ(cells(), want);
    // Drawing order: the sky, the padlocks, then the menu of keys.
    const auto& children = eng().getRunningScene()->getChildren();
    ASSERT_EQ(children.size(), kCount + 1);
    EXPECT_STREQ(children.back()->className(), "Menu");
}

TEST_F(LevelSelectSceneTest, LockStatesComeFromTheStore) {
    settings().setBool("isLevel2Lock", false);
    settings().setBool("isLevel7Lock", false);
    settings().setBool("isLevel1Lock", true);
    open();
    std::vector<std::string> want(kCount, "lock");
    want[1] = want[6] = "key";
    EXPECT_EQ(cells(), want);
}

// Each cell shows its level's number under it; a won level's key carries the star, and a best
// time that is no time (from an edited file) marks nothing.
TEST_F(LevelSelectSceneTest, CellsShowTheirNumbersAndTheWonLevelsAStar) {
    settings().setBool("isLevel2Lock", false);
    settings().setBool("isLevel3Lock", false);
    settings().setInt("level1BestFrames", 1500);
    settings().setInt("level3BestFrames", 0);
    settings().setInt("level5BestFrames", 900); // won, then locked again by an edit
    open();
    std::vector<std::string> numbers(kCount);
    std::vector<bool> starred(kCount, false);
    for (int i = 0; auto* label = findAs<engine::BitmapLabel>("BitmapLabel", i); ++i) {
        engine::Node* cell = label->getParent();
        engine::Vec2 p = cell->getPosition();
        auto index = static_cast<std::size_t>(static_cast<int>((360 - p.y) / 100) * 3 +
                                              static_cast<int>((p.x - 56) / 80));
        numbers[index] = label->getString();
        for (engine::Node* child : cell->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            starred[index] =
                starred[index] || (sprite != nullptr && sprite->pictureName() == "image/star.png");
        }
        EXPECT_LT(label->getPositionY(), 0) << "under the cell " << label->getString();
    }
    std::vector<std::string> expected;
    for (int level = 1; level <= coopdash::kLevelCount; ++level) {
        expected.push_back(std::to_string(level));
    }
    EXPECT_EQ(numbers, expected);
    std::vector<bool> won(kCount, false);
    won[0] = true;
    EXPECT_EQ(starred, won);
    EXPECT_EQ(eng().getRunningScene()->describe()["state"]["won"], (nlohmann::json{1, 5}));
}

TEST_F(LevelSelectSceneTest, AKeyStoresItsLevelAndStartsTheGame) {
    settings().setBool("isLevel7Lock", false);
    open();
    backend->tap({136, 360}); // a padlock: nothing
    EXPECT_FALSE(settings().has("levelSelect"));
    EXPECT_FALSE(eng().isInTransition());
    backend->tap({56, 160});
    EXPECT_EQ(settings().getInt("levelSelect", 0), 7);
    EXPECT_TRUE(eng().isInTransition());
    EXPECT_EQ(runningSceneClass(), "GameScene");
}

TEST_F(LevelSelectSceneTest, AnyKeyReturnsToANewWelcomeScene) {
    open();
    backend->key(engine::KeyCode::Other);
    EXPECT_TRUE(eng().isInTransition());
    frames(60);
    EXPECT_EQ(runningSceneClass(), "WelcomeScene");
    EXPECT_FALSE(eng().hasEnded());
}

TEST_F(LevelSelectSceneTest, LevelLockKeysFollowTheirFormat) {
    EXPECT_EQ(coopdash::settings::levelLockKey(4), "isLevel4Lock");
    EXPECT_EQ(coopdash::settings::levelLockKey(10), "isLevel10Lock");
    EXPECT_FALSE(coopdash::settings::levelLockDefault(1));
    EXPECT_TRUE(coopdash::settings::levelLockDefault(coopdash::kLevelCount));
}

} // namespace
