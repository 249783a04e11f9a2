// A node that outlives the scenes it plays in, as the game's one chicken does: held by its own
// reference, added to a layer of each new physics scene, removed with clean-up at the end.
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"
#include "platform/actions/FrameAnimation.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace {

class SharedActorTest : public EngineTest {
protected:
    engine::Layer* newLevel() {
        engine::Scene* scene = engine::Scene::createWithPhysics();
        scene->getPhysicsWorld()->setGravity({0, -500});
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        eng().replaceScene(scene, 1.0f);
        eng().applySceneChanges();
        return layer;
    }
};

TEST_F(SharedActorTest, ANodeHeldByItsOwnReferencePlaysInOneSceneAfterAnother) {
    auto* actor = new engine::Sprite(); // plain construction: its own reference keeps it
    ASSERT_TRUE(actor->init("image/Chicken.png"));
    actor->setScale(0.25f);
    auto* body = engine::PhysicsBody::create(10);
    body->addBox({20, 25});
    body->setRotationEnable(false);
    actor->setPhysicsBody(body);
    runScene();

    for (int level = 0; level < 3; ++level) {
        engine::Layer* layer = newLevel();
        actor->setPosition(100, 300);
        body->setVelocity({0, 0});
        layer->addChild(actor, 0, 1);
        EXPECT_EQ(body->getWorld(), layer->getScene()->getPhysicsWorld());
        auto* flap = engine::FrameAnimation::create();
        flap->addFrame("image/Chickenfly_1.png");
        flap->addFrame("image/Chickenfly_2.png");
        flap->setDelayPerFrame(0.2f);
        actor->runAction(engine::RepeatForever::create(engine::Animate::create(flap)));
        frames(90); // the fade, then half a second of play
        EXPECT_LT(actor->getPositionY(), 300) << "gravity pulls it in level " << level;
        EXPECT_EQ(actor->numberOfRunningActions(), 1u);

        // The level ends: out with clean-up; its body leaves the world, its actions stop.
        actor->removeFromParent(true);
        EXPECT_EQ(body->getWorld(), nullptr);
        EXPECT_EQ(actor->numberOfRunningActions(), 0u);
        EXPECT_EQ(actor->referenceCount(), 1);
    }
    actor->release();
}

TEST_F(SharedActorTest, ReplacingAPhysicsSceneWhileBodiesTouchIsSafe) {
    runScene();
    engine::Layer* layer = newLevel();
    for (int i = 0; i < 4; ++i) {
        auto* box = engine::Node::create();
        auto* body = engine::PhysicsBody::create(1);
        body->addBox({20, 20});
        body->setContactTestBitmask(1);
        body->setCategoryBitmask(1);
        box->setPhysicsBody(body);
        box->setPosition(100 + 15 * static_cast<float>(i), 100);
        layer->addChild(box);
    }
    int separations = 0;
    auto* contacts = engine::ContactListener::create();
    contacts->onBegin = [](engine::PhysicsContact&) { return true; };
    contacts->onSeparate = [&](engine::PhysicsContact&) { ++separations; };
    eng().input().add(contacts, layer);
    frames(70);
    // The old world goes with its scene at the end of the fade, its bodies still touching:
    // under the sanitizers this shows that nothing reaches freed memory.
    auto* next = engine::Scene::create();
    eng().replaceScene(next, 1.0f);
    frames(70);
    EXPECT_EQ(eng().getRunningScene(), next);
    EXPECT_EQ(eng().sceneStack().size(), 1u);
}

} // namespace
