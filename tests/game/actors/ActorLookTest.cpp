// What every actor is made of: picture, scale, tint, body and masks, its animations, what it
// tells the inspector, and which of its contacts reach a contact listener.
#include "actors/BlueBird.h"
#include "actors/Chicken.h"
#include "actors/Eagle.h"
#include "actors/Egg.h"
#include "actors/NormalBird.h"
#include "actors/RedBird.h"
#include "game/actors/ActorFixture.h"
#include "platform/actions/Animate.h"
#include "platform/input/Listeners.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace coopdash;

// The RefPtr takes a reference of its own, so the actor outlives the call even when no scene ever
// holds it.
template <class T> engine::RefPtr<T> make() {
    return engine::RefPtr<T>(T::create());
}
// Builds a second owner from the raw pointer, which upcasts on the way, so the typed RefPtr passed
// in may go away. It gives actors of different classes the one return type that LookCase::make
// stores.
template <class T> engine::RefPtr<engine::Sprite> asSprite(const engine::RefPtr<T>& actor) {
    return engine::RefPtr<engine::Sprite>(actor.get());
}
// Takes no arguments, so an instantiation such as made<Egg> can stand in a table row directly. The
// chicken's row needs a lambda because freshChicken() builds it with new instead of create().
template <class T> engine::RefPtr<engine::Sprite> made() {
    return asSprite(make<T>());
}

// One row of expectations for a newly made actor. The single scale is checked on both axes, and
// box is the size the shape reports, not the size after scaling.
struct LookCase {
    const char* name;
    std::function<engine::RefPtr<engine::Sprite>()> make;
    const char* picture;
    float scale;
    engine::Color3 tint;
    float mass;
    engine::Size box;
    std::uint32_t category;
    float damping;
    float restitution;
    float friction;
};

constexpr engine::Color3 kNoTint{255, 255, 255};
// The egg's category: with all 32 bits set it overlaps whatever non-zero mask another body tests
// against.
constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

// The table is the contract for a new actor: changing an actor's scale, mass or material on
// purpose means changing its row here. A new kind of actor needs a row of its own.
TEST_F(ActorTest, EveryActorHasThePictureAndTheBodyOfItsKind) {
    // clang-format off
    const LookCase cases[] = {
        // name, made by, first picture, scale, tint, mass, box, category, damping,
        // restitution, friction
        {"Chicken", [] { return asSprite(freshChicken()); }, "image/Chicken.png", 0.25f,
         kNoTint, 10, {20, 25}, ACTOR_BIT, 0.5f, 1, 5},
        {"NormalBird", made<NormalBird>, "image/birdRun1.png", 0.25f,
         kNoTint, 10, {20, 25}, ACTOR_BIT, 0.5f, 0.5f, 1},
        {"RedBird", made<RedBird>, "image/birdRun1.png", 0.25f,
         {255, 0, 0}, 10, {20, 25}, ACTOR_BIT, 0.5f, 0.5f, 1},
        {"BlueBird", made<BlueBird>, "image/birdRun1.png", 0.25f,
         {0, 0, 255}, 10, {20, 25}, ACTOR_BIT, 0.5f, 0.5f, 1},
        {"Eagle", made<Eagle>, "image/birdFly1.png", 0.25f,
         {255, 127, 0}, 10, {20, 25}, ACTOR_BIT, 0.5f, 0.5f, 1},
        {"Egg", made<Egg>, "image/egg.png", 1,
         kNoTint, 1, {8, 12}, kAllBits, 0, 0, 5},
    };
    // clang-format on
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::Sprite> actor = c.make();
        // An ASSERT ends the whole test, not just this row, because the lines below dereference
        // the actor and later its body and shape.
        ASSERT_TRUE(actor);
        EXPECT_STREQ(actor->className(), c.name);
        EXPECT_EQ(picture(actor.get()), c.picture) << "the first frame of its first state";
        EXPECT_GT(actor->getContentSize().width, 0) << "the picture loaded";
        EXPECT_FLOAT_EQ(actor->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(actor->getScaleY(), c.scale);
        EXPECT_EQ(actor->getColor(), c.tint);
        EXPECT_FALSE(actor->isFlippedX());
        EXPECT_EQ(actor->getTag(), engine::Node::kNoTag) << "the creator tags it";

        engine::PhysicsBody* body = actor->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_FLOAT_EQ(body->getMass(), c.mass);
        ASSERT_NE(body->getShape(0), nullptr);
        EXPECT_EQ(body->getShape(0)->getSize(), c.box) << "whatever the scale";
        EXPECT_EQ(body->getCategoryBitmask(), c.category);
        // These two masks are the same for all six rows, even for the egg, whose category is
        // wider. That is why they are written out here and have no column in the table.
        EXPECT_EQ(body->getContactTestBitmask(), ACTOR_BIT);
        EXPECT_EQ(body->getCollisionBitmask(), ACTOR_BIT);
        EXPECT_FLOAT_EQ(body->getLinearDamping(), c.damping);
        EXPECT_FLOAT_EQ(body->getShape(0)->getRestitution(), c.restitution);
        EXPECT_FLOAT_EQ(body->getShape(0)->getFriction(), c.friction);
        EXPECT_FALSE(body->isRotationEnabled());
    }
}

// The delay is for one frame, not for the whole animation, and frames lists the pictures in
// playing order.
struct AnimationCase {
    const char* name;
    std::function<engine::Animate*()> create;
    float delay;
    std::vector<std::string> frames;
};

// Samples each animation in the middle of its frame slots, away from the boundaries where one step
// more or less would change the picture.
TEST_F(ActorTest, AnimationsShowTheirFramesInOrderForTheirDelayAndEndOnTheLast) {
    engine::Scene* scene = runScene();
    auto chicken = freshChicken();
    auto bird = make<NormalBird>();
    auto eagle = make<Eagle>();
    // The lambdas capture the three actors by reference, so those must stay alive until the loop
    // below is done.
    const AnimationCase cases[] = {
        {"chicken stay",
         [&] { return chicken->createAnimate(STAY); },
         0.2f,
         {"image/Chickenstay.png"}},
        {"chicken fly",
         [&] { return chicken->createAnimate(FLY); },
         0.2f,
         {"image/Chickenfly_1.png", "image/Chickenfly_2.png"}},
        {"chicken run",
         [&] { return chicken->createAnimate(RUN); },
         0.2f,
         {"image/Chickenrun_1.png", "image/Chickenrun_2.png", "image/Chickenrun_3.png",
          "image/Chickenrun_4.png"}},
        {"bird fly",
         [&] { return bird->createAnimate(FLY); },
         0.5f,
         {"image/birdFly1.png", "image/birdFly2.png"}},
        {"bird run",
         [&] { return bird->createAnimate(RUN); },
         0.3f,
         {"image/birdRun1.png", "image/birdRun2.png"}},
        {"eagle fly",
         [&] { return eagle->createAnimate(FLY); },
         0.5f,
         {"image/birdFly1.png", "image/birdFly2.png"}},
    };
    for (const AnimationCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Animate* animate = c.create();
        ASSERT_NE(animate, nullptr);
        // For the chicken's run this is 4 frames of 0.2 s, 0.8 s in all.
        EXPECT_FLOAT_EQ(animate->duration(), c.delay * static_cast<float>(c.frames.size()));
        // Played on a plain sprite: the actor's own step must not interfere.
        auto* probe = engine::Sprite::create();
        scene->addChild(probe);
        probe->runAction(animate);
        // Engine frames per picture: 12 for 0.2 s, 18 for 0.3 s and 30 for 0.5 s. Rounding absorbs
        // the inexact float product.
        long slot = std::lround(c.delay * 60);
        // Half a slot first, then whole slots: with 12-frame slots the pictures are read at frames
        // 6, 18, 30 and 42.
        frames(slot / 2);
        for (const std::string& frame : c.frames) {
            EXPECT_EQ(picture(probe), frame);
            frames(slot);
        }
        // By now half a slot has passed beyond the end, frame 54 of a 48-frame chicken run, so a
        // looping animation would be back on its first picture.
        EXPECT_EQ(picture(probe), c.frames.back()) << "one pass only";
        EXPECT_EQ(probe->numberOfRunningActions(), 0u);
    }
    EXPECT_EQ(bird->createAnimate(STAY), nullptr) << "birds never stay";
    EXPECT_EQ(chicken->numberOfRunningActions(), 0u) << "createAnimate runs nothing";
}

// Compares the whole state object, so an added or missing key fails just as a wrong value does.
// The eagle, for example, must not report lastVelocityY.
TEST_F(ActorTest, ActorsTellTheInspectorTheirState) {
    auto bird = make<RedBird>();
    bird->setLastVelocityY(-12);
    auto slowed = make<BlueBird>();
    slowed->setSlowed(true);
    // Each pair's RefPtr takes its reference while the temporary actor still exists, which keeps
    // actors such as the eagle alive for the loop.
    const std::pair<engine::RefPtr<engine::Node>, nlohmann::json> cases[] = {
        {freshChicken().get(), {{"actionState", nullptr}}},
        {bird.get(), {{"actionState", RUN}, {"speed", 70}, {"lastVelocityY", -12}}},
        {slowed.get(), {{"actionState", RUN}, {"speed", 50}, {"lastVelocityY", 0}}},
        {make<Eagle>().get(), {{"actionState", FLY}, {"speed", 70}}},
    };
    for (const auto& [node, state] : cases) {
        SCOPED_TRACE(node->className());
        EXPECT_EQ(node->describe()["state"], state);
    }
    EXPECT_FALSE(make<Egg>()->describe().contains("state"));
    EXPECT_EQ(slowed->getSpeed(), 50) << "the class's speed, slowed or not";
}

// Actors meet the world without a report and each other with one.
TEST_F(ActorTest, OnlyActorPairsReachTheContactListener) {
    // A bird draws its moves and hops from lrand48() on each step, so a fixed seed makes the run
    // repeatable.
    srand48(3);
    engine::Scene* scene = runPhysicsScene({0, -500});
    auto* ground = engine::Node::create();
    auto* groundBody = engine::PhysicsBody::create(1);
    // The box is 20 high and centred at y 10, so the ground's top is at y 20.
    groundBody->addBox({272, 20});
    groundBody->setDynamic(false);
    ground->setPhysicsBody(groundBody);
    ground->setPosition(136, 10);
    scene->addChild(ground);

    auto place = [&](engine::Node* node, float x, float y) {
        node->setPosition(x, y);
        scene->addChild(node);
    };
    // The egg is 12 high and rests exactly at y 26. The bird is 25 high, would rest at 32.5 and
    // starts half a point above. At 50 points a second the bird cannot cross the 140 points
    // between them in the two seconds played, so no bird and egg contact can disturb the counts.
    Egg* lower = Egg::create();
    place(lower, 200, 26);
    place(NormalBird::create(), 60, 33);

    // The inner set makes a pair independent of which shape comes first and folds two eggs into
    // {"Egg"}. The multiset keeps repeats, so a contact reported twice would show.
    std::multiset<std::set<std::string>> reported;
    auto* contacts = engine::ContactListener::create();
    contacts->onBegin = [&](engine::PhysicsContact& contact) {
        reported.insert({contact.getShapeA()->getBody()->getNode()->className(),
                         contact.getShapeB()->getBody()->getNode()->className()});
        return true;
    };
    eng().input().add(contacts, scene);
    advance(1.0f);
    EXPECT_TRUE(reported.empty()) << "resting on the ground is not reported";

    Egg* upper = Egg::create();
    // Its lower edge starts at 54, 22 points above the other egg's top, a fall of about 0.3 s
    // under this gravity.
    place(upper, 200, 60);
    advance(1.0f);
    EXPECT_EQ(reported.count({"Egg"}), 1u) << "egg on egg";
    EXPECT_EQ(reported.size(), 1u);
    // Stacked eggs are about 12 points apart, while eggs that passed through each other would both
    // lie near y 26. Half an egg's height tells the two apart with room for settling.
    EXPECT_GT(upper->getPositionY(), lower->getPositionY() + 6) << "and they collide";
}

} // namespace
