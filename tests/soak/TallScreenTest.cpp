// Every level on a tall screen: the chicken starts and comes back above the ground.

#include "game/level/LevelFixture.h"
#include "platform/View.h"

#include <string>

namespace {

// Levels on a 1440 x 3120 phone: 272 x 590 points, 110 more than the design height.
class TallScreenLevel : public LevelTest, public testing::WithParamInterface<int> {
protected:
    engine::Size screenSize() const override { return {1440, 3120}; }
    void SetUp() override {
        LevelTest::SetUp();
        eng().getView()->setDesignResolution({272, 480}, engine::View::Policy::FixedWidth);
    }

    // The chicken, left alone for two seconds, stands on the ground or a cloud in sight.
    void expectChickenStanding(const std::string& when) {
        frames(120);
        const engine::Vec2 at = chicken()->getPosition();
        EXPECT_GT(at.y, 0) << when;
        EXPECT_LT(at.y, eng().getVisibleSize().height) << when;
        EXPECT_NEAR(chicken()->getPhysicsBody()->getVelocity().y, 0, 1) << when;
    }
};

TEST_P(TallScreenLevel, TheChickenStartsAndComesBackAboveTheGround) {
    start(GetParam());
    expectChickenStanding("at the start");
    loseLife();
    layer->chickenRebirth(0);
    expectChickenStanding("after a lost life");
}

INSTANTIATE_TEST_SUITE_P(Levels, TallScreenLevel, testing::Range(1, 10),
                         [](const testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

} // namespace
