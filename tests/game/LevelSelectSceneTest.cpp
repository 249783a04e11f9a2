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
        // Taps the opening scene's way to the level selection, then gives the change of scene a
        // second to finish.
        backend->tap({136, 290});
        frames(60);
        ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    }
    // The cells as "key" or "lock" by level, read from the scene's children.
    std::vector<std::string> cells() {
        // A cell that no key or padlock claims keeps its question mark and fails the comparison.
        std::vector<std::string> kinds(kCount, "?");
        auto classify = [&](engine::Node* node, const char* kind) {
            engine::Vec2 p = node->getPosition();
            // Columns are 80 apart from x 56 and rows 100 apart downwards from y 360. A node at
            // (56, 160) gives column 0 and row 2, so index 2 * 3 + 0 = 6, which is level 7.
            int column = static_cast<int>((p.x - 56) / 80);
            int row = static_cast<int>((360 - p.y) / 100);
            kinds[static_cast<std::size_t>(row * 3 + column)] = kind;
        };
        // find answers null past the last match, which ends the loop.
        for (int i = 0; engine::Node* key = find("SpriteMenuItem", i); ++i) {
            classify(key, "key");
        }
        for (int i = 1; engine::Node* lock = find("Sprite", i); ++i) { // sprite 0 is the sky
            auto* sprite = dynamic_cast<engine::Sprite*>(lock);
            // Sprites with another picture, such as a star on a key, are passed over.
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

// Each cell shows its level's number under it; a won level's key carries its most stars (of
// three, the others dimmed) and its best time under the number. A file from before stars were
// kept shows one star for a won level; a best time that is no time (from an edited file) marks
// nothing, nor do stars without a win.
TEST_F(LevelSelectSceneTest, CellsShowTheirNumbersAndTheWonLevelsStarsAndBestTimes) {
    settings().setBool("isLevel2Lock", false);
    settings().setBool("isLevel3Lock", false);
    settings().setBool("isLevel4Lock", false);
    settings().setInt("level1BestFrames", 1500); // no stars key: one star
    settings().setInt("level2BestFrames", 4000);
    settings().setInt("level2Stars", 3);
    settings().setInt("level3BestFrames", 0);
    settings().setInt("level4Stars", 2);
    settings().setInt("level5BestFrames", 900); // won, then locked again by an edit
    open();
    std::vector<std::vector<std::string>> texts(kCount);
    std::vector<std::vector<bool>> stars(kCount);
    auto cellIndex = [](engine::Node* cell) {
        engine::Vec2 p = cell->getPosition();
        return static_cast<std::size_t>(static_cast<int>((360 - p.y) / 100) * 3 +
                                        static_cast<int>((p.x - 56) / 80));
    };
    for (int i = 0; auto* label = findAs<engine::BitmapLabel>("BitmapLabel", i); ++i) {
        texts[cellIndex(label->getParent())].push_back(label->getString());
        EXPECT_LT(label->getPositionY(), 0) << "under the cell " << label->getString();
    }
    for (int i = 0; auto* sprite = findAs<engine::Sprite>("Sprite", i); ++i) {
        if (sprite->pictureName() == "image/star.png") {
            stars[cellIndex(sprite->getParent())].push_back(sprite->getColor() ==
                                                            engine::Color3{255, 255, 255});
        }
    }
    for (int level = 1; level <= coopdash::kLevelCount; ++level) {
        const auto i = static_cast<std::size_t>(level - 1);
        std::vector<std::string> expected{std::to_string(level)};
        std::vector<bool> starred;
        if (level == 1) {
            expected.push_back("0:25");
            starred = {true, false, false};
        } else if (level == 2) {
            expected.push_back("1:06");
            starred = {true, true, true};
        }
        EXPECT_EQ(texts[i], expected) << "level " << level;
        EXPECT_EQ(stars[i], starred) << "level " << level;
    }
    nlohmann::json state = eng().getRunningScene()->describe()["state"];
    EXPECT_EQ(state["won"], (nlohmann::json{1, 2, 5}));
    nlohmann::json most(std::vector<int>(kCount, 0));
    most[0] = 1;
    most[1] = 3;
    most[4] = 1;
    EXPECT_EQ(state["stars"], most);
}

TEST_F(LevelSelectSceneTest, AKeyStoresItsLevelAndStartsTheGame) {
    settings().setBool("isLevel7Lock", false);
    open();
    // Column 1 of row 0, which is level 2.
    backend->tap({136, 360}); // a padlock: nothing
    EXPECT_FALSE(settings().has("levelSelect"));
    EXPECT_FALSE(eng().isInTransition());
    // Column 0 of row 2, which is level 7, unlocked above.
    backend->tap({56, 160});
    EXPECT_EQ(settings().getInt("levelSelect", 0), 7);
    EXPECT_TRUE(eng().isInTransition());
    // The new scene already counts as the running one while the transition is still under way.
    EXPECT_EQ(runningSceneClass(), "GameScene");
}

// Any key, or the back arrow at the top left (for a phone without a back key), returns to a
// new welcome scene.
TEST_F(LevelSelectSceneTest, AnyKeyOrTheBackArrowReturnsToANewWelcomeScene) {
    open();
    for (bool arrow : {false, true}) {
        if (arrow) {
            backend->tap({136, 290}); // start, on the new welcome scene
            frames(60);
            ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
            auto* back = findAs<engine::ImageMenuItem>("ImageMenuItem");
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getPosition(), (engine::Vec2{30, 450}));
            EXPECT_EQ(back->normalImage()->pictureName(), "image/back.png");
            backend->tap({30, 450});
        } else {
            backend->key(engine::KeyCode::Other);
        }
        EXPECT_TRUE(eng().isInTransition()) << arrow;
        frames(60);
        EXPECT_EQ(runningSceneClass(), "WelcomeScene") << arrow;
        EXPECT_FALSE(eng().hasEnded());
    }
}

TEST_F(LevelSelectSceneTest, LevelLockKeysFollowTheirFormat) {
    EXPECT_EQ(coopdash::settings::levelLockKey(4), "isLevel4Lock");
    EXPECT_EQ(coopdash::settings::levelLockKey(10), "isLevel10Lock");
    EXPECT_FALSE(coopdash::settings::levelLockDefault(1));
    EXPECT_TRUE(coopdash::settings::levelLockDefault(coopdash::kLevelCount));
}

} // namespace
