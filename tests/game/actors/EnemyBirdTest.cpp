// The enemy birds' per-frame step: its two draws, the moves and hops they give, the animation
// chosen from the change of vertical velocity, the facing and the stored velocity.
#include "actors/BlueBird.h"
#include "actors/NormalBird.h"
#include "actors/RedBird.h"
#include "game/actors/ActorFixture.h"
#include "platform/physics/PhysicsBody.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace coopdash;

// Puts the generator where its next two draws give a = lrand48() % 80 and b = lrand48() % 16,
// and returns the draw that follows them. Small seeds alone do not reach every pair (the low
// bits of the generator follow the seed's low bits), so this walks one seeded sequence.
long positionFor(long a, long b) {
    constexpr long kSeed = 1;
    srand48(kSeed);
    std::vector<long> draws{lrand48(), lrand48(), lrand48()};
    std::size_t skip = 0;
    while (draws[skip] % 80 != a || draws[skip + 1] % 16 != b) {
        if (++skip == 1'000'000) {
            ADD_FAILURE() << "no draws give a = " << a << ", b = " << b;
            break;
        }
        draws.push_back(lrand48());
    }
    srand48(kSeed);
    for (std::size_t i = 0; i < skip; ++i) {
        lrand48();
    }
    return draws[skip + 2];
}

enum class Kind { Normal, Red, Blue };

engine::RefPtr<EnemyBird> makeBird(Kind kind) {
    switch (kind) {
    case Kind::Normal:
        return engine::RefPtr<EnemyBird>(NormalBird::create());
    case Kind::Red:
        return engine::RefPtr<EnemyBird>(RedBird::create());
    case Kind::Blue:
        return engine::RefPtr<EnemyBird>(BlueBird::create());
    }
    return {};
}

// What the bird is and has before the step, and after it.
struct BirdMotion {
    ActionState state;
    bool flipped;
    engine::Vec2 velocity; // points per second
    int lastVelocityY;
};

struct StepCase {
    const char* name;
    Kind kind;
    bool slowed;
    long a; // lrand48() % 80, the horizontal move
    long b; // lrand48() % 16, the hop
    BirdMotion before;
    BirdMotion after;
};

// clang-format off
const StepCase kSteps[] = {
    // kind, slowed, a, b,  before: state, flipped, velocity, lastVelocityY;  after: the same
    {"resting bird walks",
     Kind::Normal, false, 0, 0, {FLY, false, {0, 0}, 0}, {RUN, false, {0, 0}, 0}},
    {"a = 1 moves right",
     Kind::Normal, false, 1, 0, {RUN, true, {0, 0}, 0}, {RUN, false, {50, 0}, 0}},
    {"a = 2 moves left, mirrored",
     Kind::Normal, false, 2, 0, {RUN, false, {0, 0}, 0}, {RUN, true, {-50, 0}, 0}},
    {"red bird moves at 70",
     Kind::Red, false, 1, 0, {RUN, false, {0, 0}, 0}, {RUN, false, {70, 0}, 0}},
    {"red bird left at 70",
     Kind::Red, false, 2, 0, {RUN, false, {0, 0}, 0}, {RUN, true, {-70, 0}, 0}},
    {"a move keeps the vertical velocity",
     Kind::Normal, false, 1, 0, {RUN, false, {0, -40}, -40}, {RUN, false, {50, -40}, -40}},
    {"a = 3 does nothing for a normal bird",
     Kind::Normal, false, 3, 0, {RUN, false, {10, 0}, 0}, {RUN, false, {10, 0}, 0}},
    {"a = 4 does nothing for a red bird",
     Kind::Red, false, 4, 0, {RUN, false, {10, 0}, 0}, {RUN, false, {10, 0}, 0}},
    {"blue bird sprints right",
     Kind::Blue, false, 3, 0, {RUN, true, {0, 0}, 0}, {RUN, false, {150, 0}, 0}},
    {"blue bird sprints left",
     Kind::Blue, false, 4, 0, {RUN, false, {0, 0}, 0}, {RUN, true, {-150, 0}, 0}},
    {"other draws change nothing",
     Kind::Blue, false, 5, 2, {RUN, false, {10, 0}, 0}, {RUN, false, {10, 0}, 0}},
    {"a hop keeps the move just made",
     Kind::Normal, false, 2, 1, {RUN, false, {0, 0}, 0}, {RUN, true, {-50, 115}, 0}},
    {"a hop while rising sets 115",
     Kind::Normal, false, 0, 1, {FLY, false, {20, 200}, 190}, {FLY, false, {20, 115}, 200}},
    {"a change of 6 does not fly",
     Kind::Normal, false, 0, 0, {RUN, false, {0, 6}, 0}, {RUN, false, {0, 6}, 6}},
    {"a change of -6 does not fly",
     Kind::Normal, false, 0, 0, {RUN, false, {0, -6}, 0}, {RUN, false, {0, -6}, -6}},
    {"a change of 6.01 flies",
     Kind::Normal, false, 0, 0, {RUN, false, {0, 6.01f}, 0}, {FLY, false, {0, 6.01f}, 6}},
    {"a change of -6.01 flies",
     Kind::Normal, false, 0, 0, {RUN, false, {0, -6.01f}, 0}, {FLY, false, {0, -6.01f}, -6}},
    {"a small change keeps flying",
     Kind::Normal, false, 0, 0, {FLY, false, {0, 3.5f}, 3}, {FLY, false, {0, 3.5f}, 3}},
    {"a small change keeps walking",
     Kind::Normal, false, 0, 0, {RUN, false, {0, 3.5f}, 3}, {RUN, false, {0, 3.5f}, 3}},
    {"no change lands",
     Kind::Normal, false, 0, 0, {FLY, false, {0, 3}, 3}, {RUN, false, {0, 3}, 3}},
    {"a seeded start height flies at once",
     Kind::Normal, false, 0, 0, {RUN, false, {0, 0}, 300}, {FLY, false, {0, 0}, 0}},
    {"-3.7 is stored as -3",
     Kind::Normal, false, 0, 0, {FLY, false, {0, -3.7f}, -3}, {FLY, false, {0, -3.7f}, -3}},
    {"3.7 is stored as 3",
     Kind::Normal, false, 0, 0, {FLY, false, {0, 3.7f}, 3}, {FLY, false, {0, 3.7f}, 3}},
    {"no horizontal velocity keeps the mirror",
     Kind::Normal, false, 0, 0, {RUN, true, {0, 0}, 0}, {RUN, true, {0, 0}, 0}},
    {"a drift right unmirrors",
     Kind::Normal, false, 0, 0, {RUN, true, {5, 0}, 0}, {RUN, false, {5, 0}, 0}},
    {"slowed normal bird moves at 25",
     Kind::Normal, true, 1, 0, {RUN, false, {0, 0}, 0}, {RUN, false, {25, 0}, 0}},
    {"slowed red bird moves at 35",
     Kind::Red, true, 2, 0, {RUN, false, {0, 0}, 0}, {RUN, true, {-35, 0}, 0}},
    {"slowed blue bird sprints at 75",
     Kind::Blue, true, 4, 0, {RUN, false, {0, 0}, 0}, {RUN, true, {-75, 0}, 0}},
    {"slowed bird hops as high",
     Kind::Blue, true, 3, 1, {RUN, false, {0, 0}, 0}, {RUN, false, {75, 115}, 0}},
};
// clang-format on

TEST_F(ActorTest, TheBirdsStepTurnsTwoDrawsIntoMovesHopsAnimationAndFacing) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<EnemyBird> bird = makeBird(c.kind);
        if (c.before.state == FLY) {
            bird->birdFly();
        }
        bird->setFlippedX(c.before.flipped);
        bird->setSlowed(c.slowed);
        bird->getPhysicsBody()->setVelocity(c.before.velocity);
        bird->setLastVelocityY(c.before.lastVelocityY);
        long third = positionFor(c.a, c.b);

        bird->update(1.0f / 60);

        engine::Vec2 velocity = bird->getPhysicsBody()->getVelocity();
        EXPECT_FLOAT_EQ(velocity.x, c.after.velocity.x);
        EXPECT_FLOAT_EQ(velocity.y, c.after.velocity.y);
        EXPECT_EQ(bird->getActionState(), c.after.state);
        EXPECT_EQ(bird->isFlippedX(), c.after.flipped);
        EXPECT_EQ(bird->getLastVelocityY(), c.after.lastVelocityY);
        EXPECT_EQ(lrand48(), third) << "exactly two draws";
    }
}

TEST_F(ActorTest, ABirdOnStageStepsOncePerFrameAndStopsWhenRemoved) {
    engine::Scene* scene = runPhysicsScene({0, 0});
    srand48(11);
    std::vector<long> draws;
    for (int i = 0; i < 42; ++i) {
        draws.push_back(lrand48());
    }
    srand48(11);
    EnemyBird* bird = NormalBird::create();
    bird->setPosition(136, 240);
    scene->addChild(bird);
    frames(20);
    EXPECT_EQ(lrand48(), draws[40]);

    bird->removeFromParent(true);
    frames(5);
    EXPECT_EQ(lrand48(), draws[41]) << "no step after removal";
}

// The state change is shared with the chicken: here only that the walk loops and a walk request
// while walking does not restart it.
TEST_F(ActorTest, ABirdsWalkLoopsAndIsNotRestartedByAnotherWalkRequest) {
    runScene();
    auto bird = makeBird(Kind::Red);
    ASSERT_EQ(bird->getActionState(), RUN);
    bird->unscheduleUpdate(); // no random steps: only the animation runs
    eng().getRunningScene()->addChild(bird.get());
    advance(0.45f);
    ASSERT_EQ(picture(bird.get()), "image/birdRun2.png");
    bird->birdRun();
    advance(0.3f);
    EXPECT_EQ(picture(bird.get()), "image/birdRun1.png") << "looped on, not restarted";
    bird->birdFly();
    EXPECT_EQ(picture(bird.get()), "image/birdFly1.png");
    advance(2.25f);
    EXPECT_EQ(picture(bird.get()), "image/birdFly1.png") << "the flight loops";
}

} // namespace
