// The physics simulation: rest, bounce, friction, damping, rotation, mass, held and moved worlds.

#include "platform/Node.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using engine::Node;
using engine::PhysicsBody;
using engine::PhysicsMaterial;
using engine::Scene;
using engine::Size;
using engine::Vec2;

// Designated initialisers must follow this field order. The material lists density, restitution
// and friction. Unlike mass, which goes to the body at creation, density adds mass by the area of
// the shape.
struct Box {
    Vec2 position;
    Size size{20, 20};
    bool dynamic = true;
    float mass = 1;
    PhysicsMaterial material{};
    bool rotates = true;
    Vec2 velocity{};
};

// Masks stay at the body's defaults, with which boxes collide. The scene keeps the node, so the
// returned pointer is good only while the node stays in it, unless the caller holds a reference.
Node* addBox(Scene* scene, const Box& box) {
    auto* node = Node::create();
    PhysicsBody* body = PhysicsBody::create(box.mass);
    body->addBox(box.size, box.material);
    body->setDynamic(box.dynamic);
    body->setRotationEnable(box.rotates);
    node->setPhysicsBody(body);
    node->setPosition(box.position);
    scene->addChild(node);
    // A velocity given for a static box is ignored.
    if (box.dynamic) {
        body->setVelocity(box.velocity);
    }
    return node;
}

// The node must not be null and is expected to have a body, as callers use the result unchecked.
PhysicsBody* bodyOf(Node* node) {
    return node->getPhysicsBody();
}

using PhysicsSimulationTest = EngineTest;

TEST_F(PhysicsSimulationTest, DroppedBoxComesToRestOnTopOfStaticGroundWithoutTurning) {
    struct Case {
        Size size;
        float mass;
        float restingY; // ground top 50 plus half the box's height
    };
    // With the ground's top at 40 + 10 = 50, a 30 high box rests at 65 and a 10 high one at 55.
    // The second is wide, flat and 20 times heavier, so mass must not press it into the ground.
    for (Case c : {Case{{30, 30}, 1, 65}, Case{{80, 10}, 20, 55}}) {
        SCOPED_TRACE(c.mass);
        Scene* scene = runPhysicsScene({0, -500});
        addBox(scene, {.position = {136, 40}, .size = {200, 20}, .dynamic = false});
        Node* box = addBox(scene, {.position = {136, 120}, .size = c.size, .mass = c.mass});
        // The fall takes about half a second, which leaves some 2.5 s for the box to settle before
        // the rest position is taken.
        frames(180);
        EXPECT_NEAR(box->getPositionY(), c.restingY, 0.1);
        EXPECT_NEAR(bodyOf(box)->getVelocity().y, 0, 0.5);
        EXPECT_NEAR(bodyOf(box)->getRotation(), 0, 1e-3);
        const Vec2 rest = box->getPosition();
        const float restAngle = bodyOf(box)->getRotation();
        float drift = 0;
        // Measured after each frame, because a box that jitters and happens to return would pass a
        // single check at the end.
        for (int i = 0; i < 120; ++i) {
            frames(1);
            drift = std::max(drift, std::abs(box->getPositionY() - rest.y));
        }
        EXPECT_LT(drift, 0.01); // no jitter, no sinking
        EXPECT_EQ(box->getPositionX(), rest.x);
        EXPECT_NEAR(bodyOf(box)->getRotation(), restAngle, 1e-6);
    }
}

TEST_F(PhysicsSimulationTest, BounceFollowsTheProductOfRestitutions) {
    struct Case {
        float box;
        float ground;
    };
    // Without gravity the speed after the bounce stays constant and can be read at any later
    // frame. 0.5 on 0.5 must give 200 x 0.25 = 50, which tells a product from an average or a
    // maximum, as both of those would give 100.
    for (Case c : {Case{1, 0.5f}, Case{0, 1}, Case{1, 1}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.box << " on " << c.ground);
        Scene* scene = runPhysicsScene({0, 0});
        Node* ground = addBox(scene, {.position = {136, 40}, .size = {200, 20}, .dynamic = false});
        // The ground is already in the world here, so contacts must use the shape's current value,
        // not the one from creation.
        bodyOf(ground)->getShape(0)->setRestitution(c.ground); // overwritten after creation
        Node* box = addBox(
            scene, {.position = {136, 100}, .material = {0, c.box, 0.5f}, .velocity = {0, -200}});
        // The gap of 40 points closes in 0.2 s, so the bounce is long over after 60 frames.
        frames(60);
        EXPECT_NEAR(bodyOf(box)->getVelocity().y, 200 * c.box * c.ground, 2);
        EXPECT_GT(box->getPositionY(), 59.9); // never through the ground
    }
}

TEST_F(PhysicsSimulationTest, SlidingFollowsTheProductOfFrictions) {
    struct Case {
        float box;
        float ground;
        float distance; // in 2 s from 200 points/s: v² / (2 μ g), or 400 without friction
    };
    // For 0.5 on 0.5 the product is 0.25, so the box brakes at 125 points/s², stops after 1.6 s
    // and covers 200² / (2 x 125) = 160 points. That is within the 2 s run, so the distance is the
    // full stopping distance.
    for (Case c : {Case{1, 0.5f, 80}, Case{0.5f, 0.5f, 160}, Case{1, 0, 400}}) {
        SCOPED_TRACE(testing::Message() << c.box << " on " << c.ground);
        Scene* scene = runPhysicsScene({0, -500});
        addBox(scene, {.position = {300, 40},
                       .size = {1000, 20},
                       .dynamic = false,
                       .material = {0, 0, c.ground}});
        // Starts in contact, at 50 + 5 = 55, so friction acts from the beginning. Rotation is
        // locked so that friction cannot tip the box. Even the 400 point slide ends at x 440, well
        // before the ground's end at 800.
        Node* box = addBox(scene, {.position = {40, 55},
                                   .size = {40, 10},
                                   .material = {0, 0, c.box},
                                   .rotates = false,
                                   .velocity = {200, 0}});
        frames(120);
        EXPECT_NEAR(box->getPositionX() - 40, c.distance, c.distance * 0.05);
    }
}

TEST_F(PhysicsSimulationTest, LinearDampingDecaysVelocityPerSecond) {
    for (float damping : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(damping);
        Scene* scene = runPhysicsScene({0, 0});
        Node* box = addBox(scene, {.position = {0, 200}, .velocity = {300, 0}});
        // Without gravity or contacts, damping is the only thing that changes the speed. A damping
        // of 0.5 leaves 300 x e^-0.5, about 182, after one second, and 0 leaves the full 300.
        bodyOf(box)->setLinearDamping(damping);
        frames(60);
        EXPECT_NEAR(bodyOf(box)->getVelocity().x, 300 * std::exp(-damping), 0.5);
        EXPECT_EQ(bodyOf(box)->getVelocity().y, 0);
    }
}

TEST_F(PhysicsSimulationTest, LockedRotationStaysZeroAfterAnOffCentreHit) {
    // The unlocked run shows that this hit really does turn a box; without it, a rotation of 0 in
    // the locked run could come from a hit that applies no turn at all.
    for (bool rotates : {false, true}) {
        SCOPED_TRACE(rotates);
        Scene* scene = runPhysicsScene({0, 0});
        Node* target =
            addBox(scene, {.position = {150, 200}, .size = {40, 40}, .rotates = rotates});
        // Strikes the target's left face 15 points above its centre.
        addBox(scene, {.position = {60, 215}, .size = {10, 10}, .velocity = {400, 0}});
        frames(60);
        EXPECT_GT(bodyOf(target)->getVelocity().x, 50); // it was hit
        if (rotates) {
            EXPECT_GT(std::abs(bodyOf(target)->getRotation()), 0.05);
        } else {
            // Exactly 0, not nearly: a locked body must take no rotation from the hit.
            EXPECT_EQ(bodyOf(target)->getRotation(), 0);
        }
    }
}

TEST_F(PhysicsSimulationTest, MassFromCreationAndFromDensityBothCountInCollisions) {
    struct Case {
        const char* what;
        float mass;
        float density;
        bool madeStaticFirst;
        float sharedSpeed; // a plastic hit on a resting box of mass 1: 100 × m / (m + 1)
    };
    // A 20 x 20 box has an area of 400, so a density of 2 / 400 adds 2 to the created mass of 1.
    // The total of 3 gives 100 x 3 / 4 = 75, the same as a body created with mass 3.
    const Case cases[] = {
        {"equal masses", 1, 0, false, 50},
        {"density adds 2", 1, 2.0f / 400, false, 75},
        {"mass 3", 3, 0, false, 75},
        {"mass 3, static then dynamic again", 3, 0, true, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runPhysicsScene({0, 0});
        Node* mover =
            addBox(scene, {.position = {50, 200}, .mass = c.mass, .material = {c.density, 0, 0}});
        // Going static and back must restore the body's mass, or the shared speed would not come
        // out at 75.
        if (c.madeStaticFirst) {
            bodyOf(mover)->setDynamic(false);
            bodyOf(mover)->setDynamic(true);
        }
        // Set after the switch, so each case starts at the same speed whatever the switch does to
        // velocity.
        bodyOf(mover)->setVelocity({100, 0});
        // Restitution is 0 on both sides, so the boxes do not rebound and move on at one speed,
        // which depends on their masses alone.
        Node* resting = addBox(scene, {.position = {100, 200}, .material = {0, 0, 0}});
        frames(60);
        EXPECT_NEAR(bodyOf(resting)->getVelocity().x, c.sharedSpeed, 1);
        EXPECT_NEAR(bodyOf(mover)->getVelocity().x, c.sharedSpeed, 1);
    }
}

TEST_F(PhysicsSimulationTest, SteppingHoldsWhileTheSceneIsHeldAndResumesExactly) {
    // A box that bounces on the ground around frame 22.
    auto bouncingBox = [&] {
        Scene* scene = runPhysicsScene({0, -500});
        addBox(scene, {.position = {136, 40}, .size = {200, 20}, .dynamic = false});
        return addBox(scene, {.position = {136, 100}, .material = {0, 0.8f, 0.5f}});
    };
    Node* reference = bouncingBox();
    frames(60);
    // Copied as values, because the runs below replace the scene that holds the reference box.
    const Vec2 expectedPosition = reference->getPosition();
    const Vec2 expectedVelocity = bodyOf(reference)->getVelocity();

    // Each start must be undone by its end, as both runs share one engine. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    struct Hold {
        const char* what;
        void (*start)(engine::Engine&);
        void (*end)(engine::Engine&);
    };
    const Hold holds[] = {
        {"a scene pushed on top", [](engine::Engine& e) { e.pushScene(Scene::create()); },
         [](engine::Engine& e) { e.popScene(); }},
        {"the frame loop stopped", [](engine::Engine& e) { e.stopAnimation(); },
         [](engine::Engine& e) { e.startAnimation(); }},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        Node* box = bouncingBox();
        // Held shortly before the bounce, so the resumed run still has to go through the
        // collision. The 20 frames before and 40 after add up to the reference's 60 steps; the 30
        // held frames must add none.
        frames(20);
        const Vec2 position = box->getPosition();
        const Vec2 velocity = bodyOf(box)->getVelocity();
        hold.start(eng());
        frames(30);
        EXPECT_EQ(box->getPosition(), position);
        EXPECT_EQ(bodyOf(box)->getVelocity(), velocity);
        hold.end(eng());
        frames(40);
        // Exact equality works because the same steps from the same start give the same floats;
        // one extra, missing or shortened step would show.
        EXPECT_EQ(box->getPosition(), expectedPosition);
        EXPECT_EQ(bodyOf(box)->getVelocity(), expectedVelocity);
    }
}

// The shared chicken goes from one level's world to the next. What the solver was still going
// to push it by, out of a box it had sunk into, belongs to the old world: in the new one, at
// rest and with nothing around it, it stays where it is put.
TEST_F(PhysicsSimulationTest, ABodyMovedToAnotherWorldStartsThereWithoutTheOldWorldsPush) {
    Scene* first = runPhysicsScene({0, 0});
    addBox(first, {.position = {136, 100}, .size = {200, 20}, .dynamic = false});
    // The reference keeps the node and its body alive between the two scenes. The ground's top is
    // at 110 and the box's bottom at 102, hence the 8 points.
    engine::RefPtr<Node> box = addBox(first, {.position = {136, 112}}); // 8 points sunk in
    // One step is enough for the solver to find the overlap and start pushing the box out.
    frames(1);
    box->removeFromParent();

    Scene* second = Scene::createWithPhysics();
    second->getPhysicsWorld()->setGravity({0, 0});
    eng().replaceScene(second, 0);
    // Makes the second scene current at once, without running a frame in between.
    eng().applySceneChanges();
    box->setPosition(136, 300);
    second->addChild(box.get());
    // With velocity cleared and no gravity, any movement in the next step could only be a push
    // carried over from the first world.
    bodyOf(box.get())->setVelocity({0, 0});
    frames(1);
    EXPECT_EQ(box->getPosition(), (Vec2{136, 300}));
}

TEST_F(PhysicsSimulationTest, TwentyBodiesStayFiniteAndInsideTheirWallsOver10000Steps) {
    auto* scene = Scene::createWithPhysics(); // stepped directly, without frames
    scene->getPhysicsWorld()->setGravity({0, -500});
    const engine::Rect inside{{0, 0}, {272, 480}};
    // The walls are 40 thick and their inner faces lie exactly on the edges of the inside
    // rectangle: the floor's top is at -20 + 20 = 0 and the right wall's left face at 292 - 20 =
    // 272.
    addBox(scene, {.position = {136, -20}, .size = {352, 40}, .dynamic = false});
    addBox(scene, {.position = {136, 500}, .size = {352, 40}, .dynamic = false});
    addBox(scene, {.position = {-20, 240}, .size = {40, 480}, .dynamic = false});
    addBox(scene, {.position = {292, 240}, .size = {40, 480}, .dynamic = false});
    std::vector<Node*> boxes;
    unsigned seed = 12345;
    // A small generator with a fixed seed, so each run gets the same boxes and a failure can be
    // repeated. Unsigned overflow wraps by definition. Results run from 0 up to, but not
    // including, range.
    auto next = [&](float range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % 10000) / 10000.0f * range;
    };
    for (int i = 0; i < 20; ++i) {
        // A grid of five columns and four rows, 50 and 90 points apart. Sides stay below 30, so no
        // boxes overlap at the start. Braced initialisers are evaluated left to right, which keeps
        // the sequence of random values fixed.
        boxes.push_back(addBox(scene, {.position = {30 + 50.0f * (i % 5), 60 + 90.0f * (i / 5)},
                                       .size = {10 + next(20), 10 + next(20)},
                                       .mass = 0.5f + next(3),
                                       .material = {0, 0.9f, next(1)},
                                       .rotates = i % 2 == 0,
                                       .velocity = {next(800) - 400, next(800) - 400}}));
    }
    for (int step = 1; step <= 10000; ++step) {
        scene->getPhysicsWorld()->step(engine::Engine::kFrameStep);
        // Checked every 500 steps, 20 times in all; a box that has escaped or become non-finite is
        // not expected to recover between checks.
        if (step % 500 != 0) {
            continue;
        }
        for (Node* box : boxes) {
            Vec2 p = box->getPosition();
            // Tested before the bounds, so that a NaN is reported as such and not as a box outside
            // the walls.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "step " << step;
            ASSERT_TRUE(inside.contains(p)) << "step " << step << ": " << p.x << ", " << p.y;
        }
    }
}

// A fresh process for each run, so that the world made here is the process's first.
TEST(PhysicsOutputDeathTest, ChipmunkBannerNeverReachesStandardOutput) {
    // This style runs the test program anew for the child, so worlds created by earlier tests do
    // not count there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child points descriptor 1 at a temporary file, which also catches text a library prints
    // by itself. Flushing first keeps earlier buffered output out of the capture. Only if creating
    // and destroying the world prints nothing do the two markers meet as "before||after" and the
    // child exits with 0. The captured text goes to standard error, so a failure shows what was
    // printed.
    EXPECT_EXIT(
        {
            std::FILE* capture = std::tmpfile();
            std::fflush(stdout);
            dup2(fileno(capture), STDOUT_FILENO);
            std::printf("before|");
            { engine::PhysicsWorld world; }
            std::printf("|after");
            std::fflush(stdout);
            std::rewind(capture);
            char text[512] = {};
            std::string written(text, std::fread(text, 1, sizeof text - 1, capture));
            std::fprintf(stderr, "standard output: [%s]\n", written.c_str());
            std::_Exit(written == "before||after" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
