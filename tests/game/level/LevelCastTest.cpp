// The level's birds and eggs on stage without a level: how each is put in the layer and taken
// off, and which node a contact's pair is.

#include "level/LevelCast.h"

#include "actors/ActorConventions.h"
#include "level/ContactPairs.h"
#include "platform/Layer.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "support/GameFixture.h"

#include <optional>
#include <string>

namespace {

using coopdash::BirdClass;
using engine::Vec2;

// Puts a LevelCast on a bare layer in a running physics scene, so its lists and the layer's
// children can be checked together with no level rules acting on them.
class LevelCastTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        layer = engine::Layer::create();
        runPhysicsScene({0, -500})->addChild(layer);
        made.emplace(*layer, 4, 2);
    }
    engine::Layer* layer = nullptr;
    // Optional because the cast takes the layer in its constructor, and the layer exists only once
    // SetUp has run; cast() must not be called before that.
    std::optional<coopdash::LevelCast> made;
    coopdash::LevelCast& cast() { return *made; }
};

// The birds pile up in one list over the three cases, and the checks after the loop rely on all
// three still being there.
TEST_F(LevelCastTest, ABirdJoinsTheListAndTheLayerAsItsClassAndPlaceSay) {
    struct Case {
        BirdClass birdClass;
        const char* className;
        bool seeded;
        int z;
        bool slowed;
    };
    for (const Case& c : {Case{BirdClass::Normal, "NormalBird", true, 0, false},
                          Case{BirdClass::Red, "RedBird", false, -2, true},
                          Case{BirdClass::Blue, "BlueBird", true, -2, true}}) {
        // The size before adding is also the index at which the new bird must appear, as birds are
        // appended.
        std::size_t before = cast().birds().size();
        cast().addBird(c.birdClass, {100, 250}, c.seeded, c.z, c.slowed);
        ASSERT_EQ(cast().birds().size(), before + 1) << c.className;
        coopdash::EnemyBird* bird = cast().birds().at(before);
        EXPECT_STREQ(bird->className(), c.className);
        EXPECT_EQ(bird->getParent(), layer) << c.className;
        EXPECT_EQ(bird->getPosition(), (Vec2{100, 250})) << c.className;
        EXPECT_EQ(bird->getTag(), coopdash::TAG_BIRD) << c.className;
        EXPECT_EQ(bird->getLocalZOrder(), c.z) << c.className;
        // A seeded bird starts with its own height, here 250, as its last vertical velocity; an
        // unseeded one starts with 0.
        EXPECT_EQ(bird->getLastVelocityY(), c.seeded ? 250 : 0) << c.className;
        EXPECT_EQ(bird->isSlowed(), c.slowed) << c.className;
    }
    // One call reaches the whole flock: the red and blue birds were added slowed, the normal one
    // was not.
    cast().setSlowed(false);
    for (coopdash::EnemyBird* bird : cast().birds()) {
        EXPECT_FALSE(bird->isSlowed()) << bird->className();
    }
    // Taken before the removal, so that the pointer can be compared with whatever moves up to
    // index 0.
    coopdash::EnemyBird* second = cast().birds().at(1);
    cast().removeBird(0);
    EXPECT_EQ(cast().birds().size(), 2u);
    EXPECT_EQ(cast().birds().at(0), second) << "the others keep their order";
}

TEST_F(LevelCastTest, AnEggIsLaidWhereItsBirdIsMovingAsItMovedAndTakenOffAgain) {
    cast().addBird(BirdClass::Normal, {60, 300}, false, 0, false);
    coopdash::EnemyBird* bird = cast().birds().at(0);
    // The velocity has to be set before the egg is laid, since the egg takes over the bird's
    // motion at that moment.
    bird->getPhysicsBody()->setVelocity({30, -20});
    cast().layEgg(*bird);
    ASSERT_EQ(cast().eggs().size(), 1u);
    coopdash::Egg* egg = cast().eggs().at(0);
    EXPECT_EQ(egg->getPosition(), (Vec2{60, 300}));
    EXPECT_EQ(egg->getPhysicsBody()->getVelocity(), (Vec2{30, -20}));
    EXPECT_EQ(egg->getTag(), coopdash::TAG_EGG);
    EXPECT_EQ(egg->getLocalZOrder(), -1);
    EXPECT_EQ(egg->getParent(), layer);
    cast().removeEgg(0);
    EXPECT_TRUE(cast().eggs().empty());
    // An empty list alone would not show that the egg has left the layer too; it was the only
    // child with this tag.
    EXPECT_EQ(layer->getChildByTag(coopdash::TAG_EGG), nullptr);
}

// The pair comes back in the order of the tags asked for, chicken then bird, so callers need not
// care which shape the contact names first.
TEST_F(LevelCastTest, AContactsPairIsSortedByTagsWhicheverShapeComesFirst) {
    cast().addBird(BirdClass::Normal, {60, 300}, false, 0, false);
    cast().addBird(BirdClass::Red, {160, 300}, false, 0, false);
    engine::Node* bird = cast().birds().at(0);
    engine::Node* other = cast().birds().at(1);
    // A red bird retagged as the chicken is enough here, because the pair is chosen by tag and not
    // by class.
    other->setTag(coopdash::TAG_CHICKEN);
    auto shape = [](engine::Node* node) { return node->getPhysicsBody()->getShape(0); };
    using Pair = std::pair<engine::Node*, engine::Node*>;
    struct Case {
        const char* name;
        engine::PhysicsShape* a;
        engine::PhysicsShape* b;
        Pair want;
    };
    // The last two cases give a pair of null pointers: two birds hold no chicken tag, and a
    // missing shape leads to no node.
    for (const Case& c : {Case{"chicken first", shape(other), shape(bird), Pair{other, bird}},
                          Case{"bird first", shape(bird), shape(other), Pair{other, bird}},
                          Case{"the same tags twice", shape(bird), shape(bird), Pair{}},
                          Case{"no shape", nullptr, shape(bird), Pair{}}}) {
        engine::PhysicsContact contact(c.a, c.b);
        EXPECT_EQ(coopdash::pairByTags(contact, coopdash::TAG_CHICKEN, coopdash::TAG_BIRD), c.want)
            << c.name;
    }
}

} // namespace
