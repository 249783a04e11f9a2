#include "scenes/FinaleScene.h"

#include "hud/LevelProgress.h"
#include "level/LevelTable.h"
#include "platform/Sprite.h"
#include "platform/widgets/BitmapLabel.h"
#include "support/GameFixture.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr int kCount = coopdash::kLevelCount;

class FinaleSceneTest : public GameTest {
protected:
    void open() { runScene(coopdash::FinaleScene::create()); }
    std::vector<std::string> lines() {
        std::vector<std::string> texts;
        for (int i = 0; auto* label = findAs<engine::BitmapLabel>("BitmapLabel", i); ++i) {
            texts.push_back(label->getString());
        }
        return texts;
    }
    bool banner() {
        for (int i = 0; auto* sprite = findAs<engine::Sprite>("Sprite", i); ++i) {
            if (sprite->pictureName() == "image/head.png") {
                return true;
            }
        }
        return false;
    }
};

// Every level won: the victory banner over "all N levels won", the sum of the best times and of
// the stars (a level won before stars were kept counts one).
TEST_F(FinaleSceneTest, EveryLevelWonShowsTheBannerAndTheSums) {
    for (int level = 1; level <= kCount; ++level) {
        settings().setInt("level" + std::to_string(level) + "BestFrames", 600); // 0:10 each
        if (level > 1) {
            settings().setInt("level" + std::to_string(level) + "Stars", 3);
        }
    }
    open();
    EXPECT_TRUE(banner());
    const int stars = 3 * (kCount - 1) + 1;
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "all " + std::to_string(kCount) + " levels won",
                  "best times " + coopdash::LevelProgress::clockText(600 * kCount),
                  "stars " + std::to_string(stars) + " of " + std::to_string(3 * kCount)}));
    EXPECT_EQ(eng().getRunningScene()->describe()["state"],
              (nlohmann::json{
                  {"levelsWon", kCount}, {"bestFramesTotal", 600 * kCount}, {"stars", stars}}));
}

// Some levels won (a loss unlocks the next level too): no banner, how many of the levels, and
// the sums of those won only; times that are no times count as not won, and sums that would
// pass the largest number stop there.
TEST_F(FinaleSceneTest, SomeLevelsWonShowHowManyAndTheirSumsOnly) {
    settings().setInt("level1BestFrames", INT_MAX);
    settings().setInt("level1Stars", 2);
    settings().setInt("level2BestFrames", INT_MAX);
    settings().setInt("level3BestFrames", -5);
    settings().setInt("level3Stars", 3);
    open();
    EXPECT_FALSE(banner());
    EXPECT_EQ(lines().front(), "2 of " + std::to_string(kCount) + " levels won");
    EXPECT_EQ(eng().getRunningScene()->describe()["state"],
              (nlohmann::json{{"levelsWon", 2}, {"bestFramesTotal", INT_MAX}, {"stars", 3}}));
}

TEST_F(FinaleSceneTest, TheBackArrowOrAnyKeyLeadsToLevelSelection) {
    for (bool arrow : {true, false}) {
        open();
        if (arrow) {
            backend->tap({136, 140});
        } else {
            backend->key(engine::KeyCode::Other);
        }
        EXPECT_TRUE(eng().isInTransition()) << arrow;
        frames(60);
        EXPECT_EQ(runningSceneClass(), "LevelSelectScene") << arrow;
    }
}

} // namespace
