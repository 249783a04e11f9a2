// Physics bodies: joining a world with their node, shared positions, bad values, the inspector.

#include "platform/physics/PhysicsBody.h"

#include "platform/Layer.h"
#include "platform/Misuse.h"
#include "platform/Node.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL_image.h>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using engine::Node;
using engine::PhysicsBody;
using engine::PhysicsMaterial;
using engine::Scene;
using engine::Size;
using engine::Vec2;

// These tests follow a physics body from its creation through its node to the world of the scene
// the node stands in. A body is given to a node, joins the world when that node is in a scene with
// physics, and from then on node and body share one position, whichever side changes it. Wrong
// values are tried in lenient mode, where they are replaced or refused with a warning, and in
// strict mode, where they end the process. The last tests read bodies back through the inspector's
// JSON and the debug outlines on the screen.
class PhysicsBodyTest : public EngineTest {
protected:
    // A node carrying a dynamic box body, not yet in any scene.
    static Node* boxNode(Vec2 position, Size size = {20, 20}, float mass = 1) {
        auto* node = Node::create();
        auto* body = PhysicsBody::create(mass);
        body->addBox(size);
        node->setPhysicsBody(body);
        node->setPosition(position);
        return node;
    }
};

// NaN makes every ordered comparison false, so a check such as "value < 0" lets it by. It is
// therefore tried apart from negative values and infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(PhysicsBodyTest, BodyJoinsWhenItsNodeEntersAPhysicsSceneAndLeavesWhenRemoved) {
    auto* scene = Scene::createWithPhysics();
    engine::PhysicsWorld* world = scene->getPhysicsWorld();
    auto* layer = engine::Layer::create();
    auto* node = boxNode({50, 60});
    layer->addChild(node);
    EXPECT_EQ(node->getPhysicsBody()->getWorld(), nullptr); // the layer is in no scene yet

    scene->addChild(layer); // the scene does not run: joining is at adding time
    EXPECT_EQ(node->getPhysicsBody()->getWorld(), world);
    auto* late = Node::create();
    node->addChild(late);
    late->setPhysicsBody(PhysicsBody::create(1)); // a body set on a node already in the scene
    // The first node's body and the one set late on its child.
    EXPECT_EQ(world->getBodies().size(), 2u);

    layer->removeFromParent(false); // the whole subtree leaves, even without clean-up
    EXPECT_EQ(node->getPhysicsBody()->getWorld(), nullptr);
    EXPECT_TRUE(world->getBodies().empty());
    scene->addChild(layer);
    EXPECT_EQ(world->getBodies().size(), 2u);
    // Taking the body off a node that stays in the scene also takes it out of the world; the late
    // body remains.
    node->setPhysicsBody(nullptr);
    EXPECT_EQ(world->getBodies().size(), 1u);

    // A scene made without physics has no world to join, so the body stays outside one while its
    // node is in the scene.
    auto* plain = Scene::create();
    plain->addChild(boxNode({0, 0}));
    EXPECT_EQ(plain->getChildren()[0]->getPhysicsBody()->getWorld(), nullptr);
}

TEST_F(PhysicsBodyTest, NodeAndBodyShareOnePositionInWorldSpace) {
    auto* scene = Scene::createWithPhysics();
    auto* layer = engine::Layer::create();
    layer->setPosition(100, 50);
    layer->setScale(2);
    scene->addChild(layer);
    auto* node = boxNode({10, 20});
    node->setScale(3); // only the parents' transforms map the position
    layer->addChild(node);
    PhysicsBody* body = node->getPhysicsBody();
    // The layer maps (10, 20) to (100 + 2 * 10, 50 + 2 * 20) = (120, 90). The node's own scale of
    // 3 does not enter into it.
    EXPECT_EQ(body->getPosition(), (Vec2{120, 90})); // joined where the node stands

    node->setPosition(5, 5);
    // Moving the node moves the body at once, with no step between: 100 + 2 * 5 = 110 and 50 + 2 *
    // 5 = 60.
    EXPECT_EQ(body->getPosition(), (Vec2{110, 60}));

    body->setVelocity({60, 0});
    runScene(scene);
    // Asking here makes the node work out its world transform before the step, so the last check
    // shows that the step's movement replaces a kept one.
    EXPECT_EQ(node->convertToWorldSpace({0, 0}), (Vec2{110, 60}));
    frames(1);
    EXPECT_NEAR(body->getPosition().x, 111, 1e-4);                     // 60 points/s for 1/60 s
    // The body's x of 111 goes back through the layer as (111 - 100) / 2 = 5.5.
    EXPECT_NEAR(node->getPositionX(), 5.5f, 1e-4);                     // back in the layer's space
    EXPECT_EQ(node->convertToWorldSpace({0, 0}), body->getPosition()); // asked before the step
}

TEST_F(PhysicsBodyTest, StaticBodyStaysWhereItsNodeIsPut) {
    auto* scene = Scene::createWithPhysics();
    // Gravity would carry a dynamic body off within these 30 frames, so staying put shows that the
    // wall is static.
    scene->getPhysicsWorld()->setGravity({0, -500});
    auto* wall = boxNode({100, 100}, {100, 20});
    wall->getPhysicsBody()->setDynamic(false);
    scene->addChild(wall);
    runScene(scene);
    frames(30);
    EXPECT_EQ(wall->getPosition(), (Vec2{100, 100}));

    // Moved under a resting box, the wall must be found at its new place.
    wall->setPosition(200, 100);
    // The wall now spans x 150 to 250 with its top at 110. The box starts with its lower side at
    // 115, falls 5 points and rests with its centre at 110 + 10 = 120. At the wall's old place, x
    // 50 to 150, there would be nothing under it.
    auto* box = boxNode({200, 125});
    scene->addChild(box);
    frames(60);
    EXPECT_NEAR(box->getPositionY(), 120, 0.1);
}

// What a user build does: a strict build would stop at the first case (the next test).
TEST_F(PhysicsBodyTest, BadValuesAreLoggedAndReplaced) {
    const bool strict = engine::misuse::isStrict();
    engine::misuse::setStrict(false);
    // Puts the mode back when the test ends, also when a fatal assertion or an exception leaves it
    // early.
    struct Restore {
        bool strict;
        ~Restore() { engine::misuse::setStrict(strict); }
    } restore{strict};
    auto* scene = Scene::createWithPhysics();
    runScene(scene);
    engine::PhysicsWorld* world = scene->getPhysicsWorld();
    // Gives the simulation after the cases something to do: the body has to fall.
    world->setGravity({0, -500});
    auto* node = boxNode({100, 300});
    scene->addChild(node);
    PhysicsBody* body = node->getPhysicsBody();
    auto* other = Node::create();
    scene->addChild(other);

    // Each case makes one bad call, and the warning is a piece of text that must then be logged
    // exactly once.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* warning;
    };
    const Case cases[] = {
        {"mass 0", [] { PhysicsBody::create(0); }, "mass"},
        {"negative mass", [] { PhysicsBody::create(-2); }, "mass"},
        {"NaN mass", [] { PhysicsBody::create(kNaN); }, "mass"},
        {"zero width",
         [] {
             PhysicsBody::create(1)->addBox({0, 10});
         },
         "width"},
        {"infinite height",
         [] {
             PhysicsBody::create(1)->addBox({10, kInf});
         },
         "height"},
        {"negative density",
         [] {
             // The material's values are density, restitution and friction, in that order. The
             // others in each case are good, so just one can be complained about.
             PhysicsBody::create(1)->addBox({1, 1}, {-1, 0.5f, 0.5f});
         },
         "density"},
        {"overflowing density",
         [] {
             // Each number is finite by itself, but the mass would be 1000 * 1000 * 1e37 = 1e43,
             // beyond the largest float of about 3.4e38. The product has to be checked as well as
             // the values.
             PhysicsBody::create(1)->addBox({1e3f, 1e3f}, {1e37f, 0.5f, 0.5f});
         },
         "infinite"},
        {"NaN restitution",
         [] {
             PhysicsBody::create(1)->addBox({1, 1}, {0, kNaN, 0.5f});
         },
         "restitution"},
        {"negative friction",
         [] {
             PhysicsBody::create(1)->addBox({1, 1}, {0, 0.5f, -1});
         },
         "friction"},
        {"second box",
         [&] {
             // The body got its box of 20 x 20 from boxNode; that one must stay, as the size check
             // further down shows.
             body->addBox({50, 50});
         },
         "has a box already"},
        {"NaN velocity",
         [&] {
             body->setVelocity({kNaN, 0});
         },
         "setVelocity"},
        {"infinite position", [&] { node->setPosition(kInf, 0); }, "setPosition"},
        {"negative damping", [&] { body->setLinearDamping(-1); }, "setLinearDamping"},
        {"negative restitution", [&] { body->getShape(0)->setRestitution(-1); }, "setRestitution"},
        {"NaN friction", [&] { body->getShape(0)->setFriction(kNaN); }, "setFriction"},
        {"NaN gravity",
         [&] {
             world->setGravity({0, kNaN});
         },
         "setGravity"},
        {"zero step", [&] { world->step(0); }, "step"},
        {"body of another node", [&] { other->setPhysicsBody(body); }, "another node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases share a word such as "mass", so earlier messages would spoil the count.
        logged().clear();
        c.act();
        EXPECT_EQ(warningsContaining(c.warning), 1);
    }

    // What was kept is safe to simulate.
    frames(30);
    // The infinite position and the NaN velocity and gravity were refused. Had one been kept, it
    // would have spread into the node's position during these steps.
    EXPECT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY()));
    EXPECT_LT(node->getPositionY(), 300);
    EXPECT_EQ(body->getShape(0)->getSize(), (Size{20, 20}));
    EXPECT_EQ(other->getPhysicsBody(), nullptr);
    EXPECT_EQ(world->getGravity(), (Vec2{0, -500}));
    EXPECT_EQ(body->getLinearDamping(), 0);
    EXPECT_EQ(PhysicsBody::create(-2)->getMass(), 1);
    PhysicsBody* fixed = PhysicsBody::create(1);
    // Each bad value is replaced by itself while good ones beside it are kept: width 0 becomes 1
    // next to height 10, and the NaN restitution becomes 0 next to friction 0.25. The bad density
    // adds nothing, so the mass stays at 1.
    fixed->addBox({0, 10}, {-1, kNaN, 0.25f});
    EXPECT_EQ(fixed->getShape(0)->getSize(), (Size{1, 10}));
    EXPECT_EQ(fixed->getMass(), 1);
    EXPECT_EQ(fixed->getShape(0)->getRestitution(), 0);
    EXPECT_EQ(fixed->getShape(0)->getFriction(), 0.25f);
}

TEST_F(PhysicsBodyTest, AStrictBuildStopsAtABadValueSayingHowToFixIt) {
    // The death tests below depend on this mode; without it the calls would return and the
    // failures would point at the wrong cause.
    ASSERT_TRUE(engine::misuse::isStrict()) << "the test build is strict";
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the audio device runs a thread
    EXPECT_DEATH(PhysicsBody::create(kNaN),
                 "engine misuse: PhysicsBody::create: mass: nan is not finite and > 0.*"
                 "Pass a finite value above 0");
    // The first death took place in a child process, so this one can follow in the same test.
    EXPECT_DEATH(PhysicsBody::create(1)->setVelocity({0, kInf}),
                 "engine misuse: PhysicsBody::setVelocity.*Check the arithmetic");
}

TEST_F(PhysicsBodyTest, DescribesItselfForTheInspector) {
    auto* node = Node::create();
    PhysicsBody* body = PhysicsBody::create(2);
    // The box adds its area times its density to the body's mass: 2 + 20 * 30 * 0.0625 = 39.5. The
    // fractions are ones that a float holds exactly, so they equal the doubles in the JSON below.
    body->addBox({20, 30}, {0.0625f, 0.25f, 0.75f});
    body->setCategoryBitmask(0xFFFFFFFFu);
    body->setContactTestBitmask(1);
    body->setCollisionBitmask(6);
    body->setLinearDamping(0.5f);
    body->setRotationEnable(false);
    body->setVelocity({10, -5});
    node->setPhysicsBody(body);

    // Pairs that begin with a string become an object, while the inner lists of numbers become
    // arrays.
    nlohmann::json expected = {
        {"dynamic", true},     {"velocity", {10.0, -5.0}}, {"mass", 39.5},
        {"box", {20.0, 30.0}}, {"category", 4294967295u},  {"collision", 6u},
        {"contactTest", 1u},   {"restitution", 0.25},      {"friction", 0.75},
        {"damping", 0.5},      {"rotates", false}};
    EXPECT_EQ(node->describe()["body"], expected);
    // A mask with all 32 bits set must read as 4294967295 and not as -1. The comparison above goes
    // by value, so the unsigned type is checked here.
    EXPECT_TRUE(node->describe()["body"]["category"].is_number_unsigned());

    PhysicsBody* wall = PhysicsBody::create(1);
    wall->setDynamic(false);
    nlohmann::json described = wall->describe();
    EXPECT_EQ(described["dynamic"], false);
    // What a body has when no mask was set: it is in every category, collides with every category
    // and asks for no contact reports.
    EXPECT_EQ(described["category"], 0xFFFFFFFFu);
    EXPECT_EQ(described["collision"], 0xFFFFFFFFu);
    EXPECT_EQ(described["contactTest"], 0u);
    EXPECT_TRUE(described["box"].is_null()); // no box yet
}

TEST_F(PhysicsBodyTest, DebugDrawOutlinesEachBoxByKind) {
    // The checks read real pixels, so there is no point in going on if the backend cannot draw.
    ASSERT_TRUE(backend->canDraw()) << backend->error();
    auto* scene = Scene::createWithPhysics();
    auto* box = boxNode({100, 200}, {40, 40});
    auto* wall = boxNode({200, 100}, {40, 20});
    wall->getPhysicsBody()->setDynamic(false);
    scene->addChild(box);
    scene->addChild(wall);
    runScene(scene);

    // Grabs the screen anew at each call, so switching the outlines on shows in the next reading.
    // The colour is packed as 0xRRGGBB. No frame is run in this test, so the bodies are still
    // where they were put.
    auto pixelAt = [&](int x, int y) {
        engine::Color3 c = ScreenPixels::grab(*backend).at(x, y);
        return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
    };
    // Screen pixels: y grows downward from the top of the 480-point screen.
    EXPECT_EQ(pixelAt(80, 280), 0x000000u); // off: nothing drawn
    eng().setPhysicsDebugDraw(true);
    // The box is 40 wide round x 100, so its left edge is at 80; its centre height of 200 is row
    // 480 - 200 = 280.
    EXPECT_EQ(pixelAt(80, 280), 0x50FF50u);  // the dynamic box's left edge
    EXPECT_EQ(pixelAt(100, 280), 0x000000u); // its inside
    // The wall's left edge is at 200 - 20 = 180. It covers rows 370 to 390, and 385 lies on that
    // edge away from the corners.
    EXPECT_EQ(pixelAt(180, 385), 0x50A0FFu); // the static box's left edge
}

} // namespace
